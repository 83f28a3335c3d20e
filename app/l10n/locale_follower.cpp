/*
 * Forwards the provider's language to the target through a subscription held as a member.
 */
#include "l10n/locale_follower.h"

#include "l10n/l10n.h"
#include "l10n/locale_notifier.h"
#include "state/provider_container.h"

namespace marvu {

LocaleFollower::LocaleFollower(ProviderContainer &container, L10n &target)
    : m_subscription(container.listen(
        localeProvider,
        [&target](const std::optional<QString> &, const QString &languageCode) { target.setLanguage(languageCode); },
        ListenStart::fireImmediately))
{
}

}  // namespace marvu
