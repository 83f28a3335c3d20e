#pragma once

#include "state/notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace marvu {

class PreferencesStore;

// The language part of the system's locale ("zh" for zh_TW); tests override it.
inline const Provider<QString> systemLanguageProvider(
    [](Ref) { return QLocale::languageToCode(QLocale::system().language()); });

// The language in force as a language code, kept under "app_locale". The state starts as English so
// the first frame never waits; one microtask later it becomes the code stored at start (exactly as
// stored, supported or not) or, with none stored, Chinese on a Chinese system and English otherwise.
// That start-up value wins even over a setLocale made in between.
class LocaleNotifier : public Notifier<QString> {
public:
    static inline const QString preferenceKey = QStringLiteral("app_locale");

    // Takes effect at once, then is stored; a failed write is logged at W and never thrown.
    void setLocale(const QString &languageCode);

protected:
    QString build() override;

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

// Watched by the root view and the screens; read by the connection engine for the client configuration.
inline const NotifierProvider<LocaleNotifier> localeProvider;

}  // namespace marvu
