#pragma once

#include <QString>

#include <functional>

namespace marvu {

// Short "[ClassName] ..." lines for the console. They go to standard output only and never into the
// application log; tests install a capture to read them.
void debugLine(const QString &line);

using DebugLineCapture = std::function<void(const QString &line)>;

// Replaces standard output as the sink while it lives; restores the previous sink when destroyed.
class ScopedDebugLineCapture {
public:
    explicit ScopedDebugLineCapture(DebugLineCapture capture);
    ~ScopedDebugLineCapture();
    ScopedDebugLineCapture(const ScopedDebugLineCapture &) = delete;
    ScopedDebugLineCapture &operator=(const ScopedDebugLineCapture &) = delete;

private:
    DebugLineCapture m_previous;
};

}  // namespace marvu
