#include "utils/uncaught_error_hook.h"

#include "utils/debug_line.h"
#include "utils/exception_text.h"

namespace marvu {
namespace {

// Never destroyed: the boot that clears the handler is itself a static, destroyed after one made later,
// and detached tasks may still report while the statics go.
UncaughtErrorHook::Handler &installedHandler()
{
    static UncaughtErrorHook::Handler *const handler = new UncaughtErrorHook::Handler;
    return *handler;
}

void writeDebugLine(const std::exception_ptr &error)
{
    debugLine(QStringLiteral("[UncaughtErrorHook] ") + exceptionText(error));
}

}  // namespace

void UncaughtErrorHook::set(Handler handler)
{
    installedHandler() = std::move(handler);
}

void UncaughtErrorHook::report(std::exception_ptr error) noexcept
{
    const Handler &handler = installedHandler();
    if (!handler) {
        writeDebugLine(error);
        return;
    }
    try {
        handler(error);
    } catch (...) {
        writeDebugLine(error);
        writeDebugLine(std::current_exception());
    }
}

}  // namespace marvu
