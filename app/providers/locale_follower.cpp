/*
 * Carries each language code from the provider to the localization first, and from there to Qt and
 * the QML engine.
 */
#include "providers/locale_follower.h"

#include "l10n/l10n.h"
#include "providers/locale_notifier.h"
#include "state/provider_container.h"

#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace marvu {

// `target` is captured by reference, so it must outlive this object; `fireImmediately` applies the
// current language during construction.
LocaleFollower::LocaleFollower(ProviderContainer &container, L10n &target, QQmlEngine *engine)
    : m_subscription(container.listen(
        localeProvider,
        [&target, engine = QPointer<QQmlEngine>(engine)](const std::optional<QString> &, const QString &languageCode) {
            // Must run first, because `localeName()` below reports its result.
            target.setLanguage(languageCode);
            // The language installed, which is English for an unsupported code.
            const QString language = target.localeName();
            QLocale::setDefault(QLocale(language));
            // The QPointer turns null once the engine is destroyed.
            if (engine)
                engine->setUiLanguage(language);
        },
        ListenStart::fireImmediately))
{
}

}  // namespace marvu
