#include "screens/screen_routes.h"

namespace marvu {
namespace {

Route page(const char *folder, const char *name)
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/%1/%2.qml").arg(QLatin1String(folder), QLatin1String(name))), {}};
}

}  // namespace

Route onboardingScreenRoute()
{
    return page("onboarding", "OnboardingScreen");
}

Route loginScreenRoute()
{
    return page("login", "LoginScreen");
}

Route registerScreenRoute()
{
    return page("register", "RegisterScreen");
}

Route devicesScreenRoute()
{
    return page("devices", "DevicesScreen");
}

Route profileScreenRoute()
{
    return page("profile", "ProfileScreen");
}

Route settingsScreenRoute()
{
    return page("settings", "SettingsScreen");
}

Route aboutScreenRoute()
{
    return page("about", "AboutScreen");
}

Route logScreenRoute()
{
    return page("about", "LogScreen");
}

Route serverListScreenRoute()
{
    return page("server_list", "ServerListScreen");
}

Route worldMapScreenRoute()
{
    return page("world_map", "WorldMapScreen");
}

Route appModeScreenRoute()
{
    return page("app_mode", "AppModeScreen");
}

Route redeemScreenRoute()
{
    return page("redeem", "RedeemScreen");
}

Route creditHistoryScreenRoute()
{
    return page("credit_history", "CreditHistoryScreen");
}

Route referralScreenRoute()
{
    return page("referral", "ReferralScreen");
}

Route rewardRulesScreenRoute()
{
    return page("reward_rules", "RewardRulesScreen");
}

Route serviceStatusScreenRoute()
{
    return page("service_status", "ServiceStatusScreen");
}

Route feedbackScreenRoute()
{
    return page("feedback", "FeedbackScreen");
}

Route announcementListScreenRoute()
{
    return page("announcements", "AnnouncementListScreen");
}

Route helpCenterScreenRoute()
{
    return page("help_center", "HelpCenterScreen");
}

}  // namespace marvu
