/*
 * Owns the active localization and copies its entries into the property map that QML binds to,
 * replacing both when the language changes.
 */
#include "l10n/l10n.h"

#include "l10n/country_lookup.h"

#include <QQmlEngine>

namespace marvu {

L10n::L10n(QObject *parent) : QObject(parent), m_localizations(lookupAppLocalizations(QStringLiteral("en")))
{
    refillTexts();
}

L10n *L10n::of(QQmlEngine *engine)
{
    return engine->singletonInstance<L10n *>(qmlTypeId("Marvu", 1, 0, "L10n"));
}

void L10n::setLanguage(const QString &languageCode)
{
    // Resolving first keeps the lookup from throwing. "fr" becomes "en", and if English is already
    // active nothing is emitted.
    const QString resolved = isSupportedLanguage(languageCode) ? languageCode : QStringLiteral("en");
    if (resolved == localeName())
        return;
    m_localizations = lookupAppLocalizations(resolved);
    // Refill before emitting, so handlers of the signal find the new texts.
    refillTexts();
    emit localizationChanged();
}

QString L10n::country(const QString &code, const QString &fallback) const
{
    return localizedCountry(code, fallback, isChinese());
}

void L10n::refillTexts()
{
    QVariantHash values;
    for (const auto &entry : m_localizations->texts())
        values.insert(QString::fromUtf8(entry.key), QString::fromUtf8(entry.text));
    // Inserting overwrites keys but removes none, so a key lacking in the new language would keep
    // its old text.
    m_texts.insert(values);
}

}  // namespace marvu
