/*
 * Renders the current call stack as text when the standard library supports it.
 */
#include "utils/stack_text.h"

#if __has_include(<stacktrace>)
#include <stacktrace>
#endif

#include <sstream>

namespace marvu {

std::optional<QString> currentStackText()
{
#if defined(__cpp_lib_stacktrace)
    std::ostringstream text;
    // Skipping one frame leaves this function out of the trace.
    text << std::stacktrace::current(1);
    return QString::fromStdString(text.str());
#else
    return std::nullopt;
#endif
}

}  // namespace marvu
