/*
 * Supplies the update texts in English and Chinese as two constant tables with matching keys,
 * which mergedTexts later joins to the other areas' entries.
 */
#include "l10n/texts/update_texts.h"

namespace marvu {

namespace {

// Long texts are split into adjacent literals that the compiler joins, so each piece before the
// last ends in its own space. The dashes and ellipses are not ASCII and are decoded with fromUtf8,
// so the file must stay UTF-8.
constexpr TextEntry english[] = {
    {"updateTitleRequired", "Update Required"},
    {"updateTitleAvailable", "Update Available"},
    {"updateReasonFaulty", "This version has a known issue. Please update."},
    {"updateReasonBelowMinimum", "Your app version is too old."},
    {"updateLastAttemptHeadline", "The last update attempt did not complete."},
    {"updateLastAttemptAdvice",
     "If updating fails again, download the latest installer from the official site and run it — your account and "
     "settings are kept."},
    {"updateDownloading", "Downloading…"},
    {"updateVerifying", "Verifying…"},
    {"updateInstalling", "Installing…"},
    {"updateAllMirrorsFailed", "All mirrors failed. Please try again later."},
    {"updateSignatureRefused",
     "Update could not be verified and was blocked for your safety. Please try again later or download from an "
     "official channel."},
    {"updateLater", "Later"},
    {"updateNow", "Update Now"},
    {"updateOpenStore", "Open Store"},
};

// Add, rename or remove a key in both tables together; nothing compares them at build time.
constexpr TextEntry chinese[] = {
    {"updateTitleRequired", "需要更新"},
    {"updateTitleAvailable", "有新版本"},
    {"updateReasonFaulty", "当前版本存在已知问题，请更新。"},
    {"updateReasonBelowMinimum", "您的应用版本过旧。"},
    {"updateLastAttemptHeadline", "上次更新未能完成。"},
    {"updateLastAttemptAdvice", "如果再次更新失败，请到官网下载最新安装包并运行，账号与设置都会保留。"},
    {"updateDownloading", "下载中…"},
    {"updateVerifying", "校验中…"},
    {"updateInstalling", "安装中…"},
    {"updateAllMirrorsFailed", "所有下载源均失败，请稍后再试。"},
    {"updateSignatureRefused", "更新无法通过安全校验，已为您拦截。请稍后再试或从官方渠道下载。"},
    {"updateLater", "稍后"},
    {"updateNow", "立即更新"},
    {"updateOpenStore", "打开应用商店"},
};

}  // namespace

TextSection updateTexts()
{
    // The spans view static arrays, so they remain valid after the return.
    return {english, chinese};
}

}  // namespace marvu
