#pragma once

#include <QString>

#include <optional>

namespace marvu {

// Whether a text given in Chinese and optionally English shows in English: for the language code
// "en" when the English text is there and not empty.
bool showsEnglish(const QString &languageCode, const std::optional<QString> &english);

// The English text where it shows (see above), else the Chinese.
QString localizedText(const QString &languageCode, const std::optional<QString> &english, const QString &chinese);

}  // namespace marvu
