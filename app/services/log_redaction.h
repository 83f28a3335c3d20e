#pragma once

#include <QString>

namespace marvu {

// Takes secrets out of a log message before it is stored, in this order: the token after "Bearer ",
// JSON web tokens, UUIDs (any case), and the value of password=, pass=, secret= and token= pairs (the
// key word is kept as written). Other forms, such as "secret: value" or a JSON "password" member, are
// not recognised, so callers never log request bodies or headers as they stand.
QString redactLogMessage(const QString &message);

}  // namespace marvu
