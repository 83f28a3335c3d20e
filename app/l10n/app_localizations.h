#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <span>

namespace marvu {

struct TextEntry {
    const char *key;
    const char *text;  // UTF-8
};

// The texts of one language, compiled in. Screens read them by key (in QML through `L10n.texts`).
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // The canonical name of the locale: "en" or "zh".
    virtual QString localeName() const = 0;
    virtual std::span<const TextEntry> texts() const = 0;

    bool isChinese() const { return localeName() == QLatin1String("zh"); }

    // The text under key; an unknown key answers the key itself so a missing entry shows up plainly.
    QString text(const char *key) const;
};

// English and Chinese, in that order; the region does not matter.
bool isSupported(const QLocale &locale);
bool isSupportedLanguage(const QString &languageCode);

// Throws std::invalid_argument naming the locale for a language other than English or Chinese.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &languageCode);

}  // namespace marvu
