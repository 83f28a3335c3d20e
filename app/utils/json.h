#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

namespace marvu {

// Wire and stored JSON: keeps member order and tells integers from decimals.
using Json = nlohmann::ordered_json;

// Decodes JSON text (UTF-8); throws JsonFormatError naming `what` when the text is not JSON.
Json parseJson(QByteArrayView utf8, const QString &what);

// A QString as a JSON string value. An unpaired surrogate is kept as its own three-byte sequence
// (WTF-8) rather than replaced, so canonicalJson writes it as \udxxx. Such a value is for writing only:
// JSON text holding it cannot be decoded again.
Json jsonString(QStringView text);

// The text of a JSON string value (which must hold a string).
QString toQString(const Json &stringValue);

}  // namespace marvu
