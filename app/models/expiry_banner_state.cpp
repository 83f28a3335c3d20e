/*
 * Picks the membership banner by testing role, then paid state, then days left; the first test
 * that settles it returns.
 */
#include "models/expiry_banner_state.h"

namespace marvu {

ExpiryBannerState expiryBannerState(const std::optional<User> &user)
{
    if (!user)
        return ExpiryBannerState::none;
    if (user->role != QLatin1String("vip") && user->role != QLatin1String("svip"))
        return user->degraded ? ExpiryBannerState::degraded : ExpiryBannerState::none;
    if (!user->isPaid())
        return ExpiryBannerState::expired;
    const std::optional<qint64> days = user->daysUntilExpiry();
    // An unknown day count shows no banner; 4 days gives none and 3 gives soon.
    if (!days || *days > 3)
        return ExpiryBannerState::none;
    return ExpiryBannerState::soon;
}

}  // namespace marvu
