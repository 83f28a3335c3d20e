#include "screens/profile/quota_meter.h"

#include <algorithm>
#include <cmath>

namespace marvu {

std::optional<double> quotaFraction(const User &user)
{
    if (user.isPaid() || !user.bytesQuota || !user.bytesUsed || *user.bytesQuota < 1)
        return std::nullopt;
    return std::clamp(double(*user.bytesUsed) / double(*user.bytesQuota), 0.0, 1.0);
}

QuotaMeterLook quotaMeterLook(double fraction)
{
    QuotaMeterLook look;
    look.percent = int(std::floor(fraction * 100.0 + 0.5));
    look.tone = fraction >= 0.85 ? QStringLiteral("danger") : fraction >= 0.6 ? QStringLiteral("warning") : QStringLiteral("success");
    return look;
}

}  // namespace marvu
