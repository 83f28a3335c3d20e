#include "l10n/locale_follower.h"

#include "l10n/l10n.h"
#include "l10n/locale_notifier.h"

namespace marvu {

LocaleFollower::LocaleFollower(LocaleNotifier &notifier, L10n &target, QObject *parent) : QObject(parent)
{
    connect(&notifier, &LocaleNotifier::stateChanged, &target, &L10n::setLanguage);
    target.setLanguage(notifier.state());
}

}  // namespace marvu
