#pragma once

#include "l10n/app_localizations.h"

#include <QObject>
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;

namespace marvu {

// The active localization as QML reads it: `L10n.texts.someKey`, `L10n.isChinese`. The text map is
// refilled on a language change, so every bound text switches at once. One instance per engine.
class L10n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString localeName READ localeName NOTIFY localizationChanged)
    Q_PROPERTY(bool isChinese READ isChinese NOTIFY localizationChanged)
    Q_PROPERTY(QQmlPropertyMap *texts READ texts CONSTANT)

public:
    explicit L10n(QObject *parent = nullptr);

    static L10n *of(QQmlEngine *engine);

    // Installs the localization of a language; an unsupported code falls back to English.
    void setLanguage(const QString &languageCode);

    const AppLocalizations &localizations() const { return *m_localizations; }
    QString localeName() const { return m_localizations->localeName(); }
    bool isChinese() const { return m_localizations->isChinese(); }
    QQmlPropertyMap *texts() { return &m_texts; }

    // The Chinese country name in Chinese, else the fallback name (the one the backend sends).
    Q_INVOKABLE QString country(const QString &code, const QString &fallback) const;

signals:
    void localizationChanged();

private:
    void refillTexts();

    std::unique_ptr<AppLocalizations> m_localizations;
    QQmlPropertyMap m_texts;
};

}  // namespace marvu
