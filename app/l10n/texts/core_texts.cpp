/*
 * Holds the shared texts as two constant tables, one per language, and returns them paired as a
 * section for the merged lists.
 */
#include "l10n/texts/core_texts.h"

namespace marvu {

namespace {

// Keys are plain strings that the compiler does not check: localizeApiError asks for the four
// apiError keys by name, so renaming one here means renaming it there. Adjacent literals join
// without a separator, hence the space that ends each unfinished piece.
constexpr TextEntry english[] = {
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
    {"closeAction", "Close"},
    {"backAction", "Back"},
    {"linkNoBrowser", "No browser is set up to open this link."},
    {"copyLinkAction", "Copy link"},
    {"fileDialogUnavailable", "The file dialog cannot be opened on this computer: a part of it is not installed."},
    {"saveFileTitle", "Save a copy"},
    {"saveFileAction", "Save"},
    {"allFilesFilter", "All files"},
};

// Keep the keys and their order equal to the English table. A key absent here would make text()
// return the key name in Chinese.
constexpr TextEntry chinese[] = {
    {"appTitle", "KestavonVPN"},
    {"apiErrorUsernameTaken", "用户名已被使用"},
    {"apiErrorDeviceFarmCap", "此设备最近 7 天内注册的账号已达上限。请改用已有账号登录，或 7 天后再试。"},
    {"apiErrorIpFarmCap", "此网络最近 24 小时内注册的账号过多。请稍后再试，或切换到其他网络。"},
    {"apiErrorRateLimited", "操作过于频繁，请稍后再试"},
    {"imageFallback", "图片 / Image"},
    {"closeAction", "关闭"},
    {"backAction", "返回"},
    {"linkNoBrowser", "未找到可打开此链接的浏览器。"},
    {"copyLinkAction", "复制链接"},
    {"fileDialogUnavailable", "无法在此电脑上打开文件对话框：缺少所需的组件。"},
    {"saveFileTitle", "保存副本"},
    {"saveFileAction", "保存"},
    {"allFilesFilter", "所有文件"},
};

}  // namespace

TextSection coreTexts()
{
    // English comes first, as in TextSection; both fields have the same type, so a swap would
    // still compile.
    return {english, chinese};
}

}  // namespace marvu
