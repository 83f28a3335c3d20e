#pragma once

#include "services/connectivity_source.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace marvu {

class Timer;
class TimerSource;

// Connection kinds from Qt's network information (reachability and transport medium). Where Qt has
// no backend that reports changes (no NetworkManager), the host's uplink key is polled every few
// seconds while someone listens, and its first reading and every change of it are reported, so a
// moved default route is still noticed; a listener compares against the uplink it started from.
class QtConnectivitySource final : public QObject, public ConnectivitySource {
public:
    using UplinkKeyReader = std::function<QCoro::Task<std::optional<QString>>()>;
    static constexpr std::chrono::seconds uplinkPollInterval{5};

    QtConnectivitySource(UplinkKeyReader uplinkKey, std::shared_ptr<TimerSource> timers);
    ~QtConnectivitySource() override;

    QStringList currentKinds() const override;

protected:
    void listenersChanged() override;

private:
    QCoro::Task<void> pollUplink();

    UplinkKeyReader m_uplinkKey;
    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<Timer> m_poll;
    std::optional<QString> m_lastUplinkKey;
    bool m_polling = false;
};

}  // namespace marvu
