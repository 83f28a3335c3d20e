#pragma once

#include <QString>

#include <exception>

namespace marvu {

// What kind of failure an error is, for debug lines that must not quote what the backend sent: a
// JSON parser's message, for one, shows the text it read. "HttpError (socket)", "JsonFormatError",
// "StoreError", ...; never the error's message.
QString failureKind(const std::exception_ptr &error);

}  // namespace marvu
