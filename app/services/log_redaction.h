#pragma once

#include <QString>

namespace marvu {

// Takes secrets out of a log message before it is stored, in this order: the token after "Bearer ",
// JSON web tokens, UUIDs (any case), the value of password=, pass=, secret= and token= pairs wherever
// the key stands (refreshToken=x and bypass=x alike), and the value after "password:", "pass:",
// "secret:" or "token:" (any ASCII case, blanks allowed after the colon) where the key is a word of
// its own or the capitalised end of a camel-case name ("Token: x", "refreshToken: x", not
// "bypass: x"). The key words are kept as written. A JSON "password" member is not recognised, so
// callers never log request bodies or headers as they stand.
QString redactLogMessage(const QString &message);

}  // namespace marvu
