/*
 * Finds texts by key in the list a language subclass supplies, and creates that subclass from a
 * language code.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"

#include <cstring>
#include <stdexcept>

namespace marvu {

QString AppLocalizations::text(const char *key) const
{
    // A linear scan, so the first entry wins if a key occurs twice.
    for (const auto &entry : texts()) {
        if (std::strcmp(entry.key, key) == 0)
            return QString::fromUtf8(entry.text);
    }
    return QString::fromUtf8(key);
}

bool isSupported(const QLocale &locale)
{
    return isSupportedLanguage(QLocale::languageToCode(locale.language()));
}

bool isSupportedLanguage(const QString &languageCode)
{
    // The match is exact: "zh" passes, "ZH" and "zh_CN" do not.
    return languageCode == QLatin1String("en") || languageCode == QLatin1String("zh");
}

// Keep these codes in step with isSupportedLanguage: L10n::setLanguage relies on it to rule out
// the throw below.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &languageCode)
{
    if (languageCode == QLatin1String("en"))
        return std::make_unique<AppLocalizationsEn>();
    if (languageCode == QLatin1String("zh"))
        return std::make_unique<AppLocalizationsZh>();
    throw std::invalid_argument("lookupAppLocalizations: unsupported locale \"" + languageCode.toStdString()
                                + "\"");
}

}  // namespace marvu
