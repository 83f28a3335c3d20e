#include "l10n/app_localizations_zh.h"

#include <array>

namespace marvu {

namespace {

// Keys are shared with the English table; keep the two in the same order.
constexpr std::array<TextEntry, 6> table{{
    {"appTitle", "KestavonVPN"},
    {"apiErrorUsernameTaken", "用户名已被使用"},
    {"apiErrorDeviceFarmCap", "此设备最近 7 天内注册的账号已达上限。请改用已有账号登录，或 7 天后再试。"},
    {"apiErrorIpFarmCap", "此网络最近 24 小时内注册的账号过多。请稍后再试，或切换到其他网络。"},
    {"apiErrorRateLimited", "操作过于频繁，请稍后再试"},
    {"imageFallback", "图片 / Image"},
}};

}  // namespace

std::span<const TextEntry> AppLocalizationsZh::texts() const
{
    return table;
}

}  // namespace marvu
