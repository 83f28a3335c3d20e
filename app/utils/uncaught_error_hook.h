#pragma once

#include <exception>
#include <functional>

namespace marvu {

// The one process-wide destination of errors nobody awaits: failures escaping detached tasks and
// microtasks, and throwing listeners or dispose hooks of the state container. Start-up installs
// the handler that logs and reports crashes; until then (and in tests that install nothing) a
// debug line "[UncaughtErrorHook] <error>" is written. Main thread only.
class UncaughtErrorHook {
public:
    using Handler = std::function<void(std::exception_ptr error)>;

    // Installs `handler`; an empty handler restores the debug-line default.
    static void set(Handler handler);

    // Hands `error` to the handler. A handler that throws is reported by a debug line instead.
    static void report(std::exception_ptr error) noexcept;
};

}  // namespace marvu
