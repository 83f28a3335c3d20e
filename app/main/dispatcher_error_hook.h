#pragma once

#include <QString>

namespace marvu {

class LoggerService;

// An exception that escapes into Qt's event loop cannot be caught there and ends the process through
// std::terminate. This is its last word: an E line tagged "PlatformDispatcher", and the error kept as
// "dispatcher-<epoch ms>.crash" in the crashes folder, which the next start uploads; then the process
// aborts as it would have.
class DispatcherErrorHook {
public:
    static void install(LoggerService &log, const QString &crashFolder);
    // Restores the handler that was in place before install().
    static void uninstall();
};

}  // namespace marvu
