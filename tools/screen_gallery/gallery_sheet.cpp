/*
 * Builds the gallery's table of pages as plain values. Small helpers turn literals into entries,
 * and three of them also fill the properties that let one QML document serve several sheets.
 * Nothing is loaded or checked here: a page is only a URL until the window receives it with its
 * properties. The name is both the file-name stem and the key that --show looks up, and it ties an
 * entry to the code that prepares sample data by sheet name.
 */
#include "gallery_sheet.h"

#include "screens/screen_routes.h"

namespace marvu {

namespace {

// Both texts are read as Latin-1, so they must stay plain ASCII to come out unchanged. Leaving out
// the properties gives an empty map.
GallerySheet sheet(const char *name, const char *file, const QVariantMap &properties = {})
{
    // For example, "PaletteSheet.qml" becomes sheets/PaletteSheet.qml in the MarvuGallery module.
    // The file name is not checked here, so a misspelt one shows only when the page is loaded.
    return {QString::fromLatin1(name),
            QUrl(QStringLiteral("qrc:/qt/qml/MarvuGallery/sheets/") + QString::fromLatin1(file)), properties};
}

// A screen shown by itself, from the page its route opens.
GallerySheet screenSheet(const char *name, const char *title, const Route &route)
{
    // The title goes through UTF-8 because some titles hold a middle dot, as in "ProfileScreen ·
    // VIP member"; read as Latin-1, its two bytes would show as two characters.
    return sheet(name, "ScreenSheet.qml",
                 {{QStringLiteral("title"), QString::fromUtf8(title)}, {QStringLiteral("screen"), route.page}});
}

// Both looks must be words that GalleryUpdateDialog tells apart: "idle", "forced", "downloading"
// or "error". An unknown word is not rejected there; it gives the same optional, unstarted offer
// as "idle".
GallerySheet updateDialogPair(const char *name, const char *title, const char *firstLook, const char *secondLook)
{
    // The title is read as Latin-1 here, unlike in screenSheet, so it has to stay plain ASCII.
    return sheet(name, "UpdateDialogPairSheet.qml",
                 {{QStringLiteral("title"), QString::fromLatin1(title)},
                  {QStringLiteral("firstLook"), QString::fromLatin1(firstLook)},
                  {QStringLiteral("secondLook"), QString::fromLatin1(secondLook)}});
}

// The package id is the only value passed on, so "redeem_screen" and "redeem_screen_barred", both
// with vip_7d, differ in nothing but their name.
GallerySheet redeem(const char *name, const char *packageId)
{
    return sheet(name, "RedeemSheet.qml", {{QStringLiteral("packageId"), QString::fromLatin1(packageId)}});
}

}  // namespace

// Names must stay unique, since showSheet takes the first match. Several entries are equal but for
// the name, such as "device_conflict_free" and "device_conflict_vip", which share
// DeviceConflictSheet.qml; gateSheetProperties tells them apart by that name, so renaming one here
// means renaming it there too.
std::vector<GallerySheet> gallerySheets()
{
    return {
        sheet("palette", "PaletteSheet.qml"),
        sheet("brand_gradient_button", "ButtonsSheet.qml"),
        sheet("settings_group", "SettingsSheet.qml"),
        sheet("country_flag", "FlagsSheet.qml"),
        sheet("markdown_view", "MarkdownSheet.qml"),
        sheet("theme_components", "ThemeComponentsSheet.qml"),
        sheet("snackbar", "SnackbarSheet.qml"),
        sheet("confirm_dialog", "DialogSheet.qml"),
        sheet("ticket_list", "TicketListSheet.qml"),
        sheet("create_ticket", "CreateTicketSheet.qml"),
        sheet("ticket_detail", "TicketDetailSheet.qml"),
        sheet("ticket_dialogs", "TicketDialogsSheet.qml"),
        sheet("payment_qr_poster", "PaymentPosterSheet.qml"),
        sheet("payment_method_sheet", "PaymentMethodSheetSheet.qml"),
        sheet("payment_success_sheet", "PaymentSuccessSheetSheet.qml"),
        sheet("receipt_dialog", "ReceiptSheet.qml"),
        sheet("plans_screen", "PlansSheet.qml"),
        sheet("plans_screen_svip", "PlansSvipSheet.qml"),
        sheet("payment_records_screen", "PaymentRecordsSheet.qml"),
        sheet("checkout_creating", "CheckoutSheet.qml"),
        sheet("checkout_failed", "CheckoutSheet.qml"),
        sheet("checkout_alipay", "CheckoutSheet.qml"),
        sheet("checkout_wxpay", "CheckoutSheet.qml"),
        updateDialogPair("update_dialog_offers",
                         "Update dialog: an optional offer, and a forced one after a failed installer run", "idle",
                         "forced"),
        updateDialogPair("update_dialog_run", "Update dialog: downloading, and a failed run", "downloading", "error"),
        redeem("redeem_screen", "vip_7d"),
        redeem("redeem_screen_short", "vip_90d"),
        redeem("redeem_screen_barred", "vip_7d"),
        sheet("referral_blocked_notice", "ReferralBlockedNoticeSheet.qml"),
        screenSheet("credit_history_screen", "CreditHistoryScreen", creditHistoryScreenRoute()),
        screenSheet("referral_screen", "ReferralScreen", referralScreenRoute()),
        screenSheet("referral_screen_barred", "ReferralScreen", referralScreenRoute()),
        sheet("share_qr_sheet", "ShareQrSheetSheet.qml"),
        screenSheet("reward_rules_screen", "RewardRulesScreen", rewardRulesScreenRoute()),
        screenSheet("reward_rules_screen_paused", "RewardRulesScreen", rewardRulesScreenRoute()),
        screenSheet("profile_screen", "ProfileScreen · VIP member", profileScreenRoute()),
        sheet("profile_meters", "ProfileMetersSheet.qml"),
        screenSheet("devices_screen", "DevicesScreen · this computer, a phone, a web login", devicesScreenRoute()),
        sheet("device_dialogs", "DeviceDialogsSheet.qml"),
        screenSheet("settings_screen", "SettingsScreen", settingsScreenRoute()),
        screenSheet("about_screen", "AboutScreen · update on offer", aboutScreenRoute()),
        screenSheet("log_screen", "LogScreen · engine lines", logScreenRoute()),
        sheet("world_map", "WorldMapSheet.qml"),
        screenSheet("world_map_screen", "WorldMapScreen", worldMapScreenRoute()),
        sheet("announcements", "AnnouncementsSheet.qml"),
        screenSheet("feedback_screen", "FeedbackScreen", feedbackScreenRoute()),
        screenSheet("help_center_screen", "HelpCenterScreen", helpCenterScreenRoute()),
        screenSheet("service_status_screen", "ServiceStatusScreen", serviceStatusScreenRoute()),
        sheet("onboarding_screen", "OnboardingSheet.qml"),
        sheet("onboarding_screen_last", "OnboardingLastSheet.qml"),
        sheet("login_screen", "LoginSheet.qml"),
        sheet("register_screen", "RegisterSheet.qml"),
        sheet("device_conflict_free", "DeviceConflictSheet.qml"),
        sheet("device_conflict_vip", "DeviceConflictSheet.qml"),
        sheet("gate_progress", "GateProgressSheet.qml"),
        sheet("quota_nudge", "QuotaNudgeSheet.qml"),
        sheet("quota_wall", "QuotaWallSheetSheet.qml"),
        sheet("main_shell", "MainShellSheet.qml"),
        sheet("home_connected", "HomeSheet.qml"),
        sheet("home_connecting", "HomeSheet.qml"),
        sheet("home_failed", "HomeSheet.qml"),
        sheet("home_banner_soon", "HomeSheet.qml"),
        sheet("home_banner_expired", "HomeSheet.qml"),
        sheet("home_banner_degraded", "HomeSheet.qml"),
        sheet("home_views", "HomeViewsSheet.qml"),
        sheet("server_list", "ServerListSheet.qml"),
        sheet("server_list_no_match", "ServerListNoMatchSheet.qml"),
        sheet("server_list_error", "ServerListSheet.qml"),
        sheet("node_dialogs", "NodeDialogsSheet.qml"),
        sheet("app_mode", "AppModeSheet.qml"),
    };
}

}  // namespace marvu
