#pragma once

#include "views/navigator.h"

namespace marvu {

// The pages that take no parameters, each pushed by its own factory.
Route onboardingScreenRoute();
Route loginScreenRoute();
Route registerScreenRoute();
Route devicesScreenRoute();
Route profileScreenRoute();
Route settingsScreenRoute();
Route aboutScreenRoute();
Route logScreenRoute();
Route serverListScreenRoute();
Route worldMapScreenRoute();
Route appModeScreenRoute();
Route redeemScreenRoute();
Route creditHistoryScreenRoute();
Route referralScreenRoute();
Route rewardRulesScreenRoute();
Route serviceStatusScreenRoute();
Route feedbackScreenRoute();
Route announcementListScreenRoute();
Route helpCenterScreenRoute();

}  // namespace marvu
