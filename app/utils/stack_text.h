#pragma once

#include <QString>

#include <optional>

namespace marvu {

// The calling thread's stack as text, one frame a line, where the toolchain provides
// <stacktrace>; none elsewhere. C++ exceptions carry no stack of their own.
std::optional<QString> currentStackText();

}  // namespace marvu
