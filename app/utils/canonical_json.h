#pragma once

#include "utils/json.h"

#include <QByteArray>

namespace marvu {

// The canonical compact JSON text, byte for byte, that every signed document of the service is signed
// over: no white space, members in their order, integers in plain decimal, and strings escaped only
// where they must be: \" \\ \b \t \n \f \r, other characters below U+0020 as \u00xx, an unpaired
// surrogate as \udxxx (lower-case hex). Everything else, "/" and non-ASCII included, is written as
// itself in UTF-8. Decimals, which no signed document carries, are written as nlohmann writes them.
// Throws JsonFormatError when a string is neither UTF-8 nor made by jsonString.
QByteArray canonicalJson(const Json &value);

}  // namespace marvu
