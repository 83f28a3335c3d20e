/*
 * Chooses between English and Chinese text; the code must be exactly "en", so "EN" or "en-US"
 * gives Chinese.
 */
#include "models/localized_text.h"

namespace marvu {

bool showsEnglish(const QString &languageCode, const std::optional<QString> &english)
{
    return languageCode == u"en" && english && !english->isEmpty();
}

QString localizedText(const QString &languageCode, const std::optional<QString> &english, const QString &chinese)
{
    return showsEnglish(languageCode, english) ? *english : chinese;
}

}  // namespace marvu
