#pragma once

#include <QtCore/qtestsupport_core.h>

#include <functional>

namespace marvu::test {

// Waits up to `timeoutMs` of real time, serving events, for the condition to hold: answers over
// loopback and window frames arrive on their own time.
inline bool eventually(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace marvu::test
