#include "l10n/app_localizations_en.h"

#include <array>

namespace marvu {

namespace {

// Keys are shared with the Chinese table; keep the two in the same order.
constexpr std::array<TextEntry, 6> table{{
    {"appTitle", "MARVU"},
    {"apiErrorUsernameTaken", "Username already taken"},
    {"apiErrorDeviceFarmCap",
     "This device has reached its account limit for the past 7 days. Please sign in with an existing "
     "account, or try again in a few days."},
    {"apiErrorIpFarmCap",
     "Too many accounts have been created from this network in the past 24 hours. Please try again later "
     "or switch networks."},
    {"apiErrorRateLimited", "Too many attempts. Please try again later."},
    {"imageFallback", "图片 / Image"},
}};

}  // namespace

std::span<const TextEntry> AppLocalizationsEn::texts() const
{
    return table;
}

}  // namespace marvu
