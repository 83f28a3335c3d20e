#pragma once

#include <QString>

#include <exception>

namespace marvu {

// The printable form of a caught error: `what()` of a standard exception, a fixed text otherwise.
QString exceptionText(const std::exception_ptr &error);

}  // namespace marvu
