#pragma once

#include <QObject>
#include <QString>

namespace marvu {

class PreferencesStore;

// The language in force as a language code, kept under "app_locale". The state starts as English so
// the first frame never waits; one event-loop turn later it becomes the code stored at start (exactly as
// stored, supported or not) or, with none stored, Chinese on a Chinese system and English otherwise.
// That start-up value wins even over a setLocale made in between.
class LocaleNotifier : public QObject {
    Q_OBJECT

public:
    static inline const QString preferenceKey = QStringLiteral("app_locale");

    LocaleNotifier(PreferencesStore &preferences, QString systemLanguageCode, QObject *parent = nullptr);

    // The language part of the system's locale ("zh" for zh_TW).
    static QString systemLanguageCode();

    QString state() const { return m_state; }

    // Takes effect at once; the write that follows may throw StoreError.
    void setLocale(const QString &languageCode);

signals:
    void stateChanged(const QString &languageCode);

private:
    QString initialLanguage() const;
    void setState(const QString &languageCode);

    PreferencesStore &m_preferences;
    QString m_systemLanguageCode;
    QString m_state = QStringLiteral("en");
};

}  // namespace marvu
