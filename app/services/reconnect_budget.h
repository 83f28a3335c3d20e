#pragma once

#include "utils/clock.h"

#include <QList>

#include <chrono>

namespace marvu {

// At most `maxReconnects` automatic reconnects within any `window`.
class ReconnectBudget {
public:
    static constexpr int maxReconnects = 5;
    static constexpr std::chrono::seconds window{600};

    // Grants and records a reconnect at `now`, or refuses when the window is spent.
    bool tryConsume(SysMicros now);
    void reset() { m_granted.clear(); }

private:
    QList<SysMicros> m_granted;
};

}  // namespace marvu
