/*
 * Rounds a fraction for display but picks the tone from the unrounded value: 0.846 shows 85 yet
 * stays "warning".
 */
#include "screens/profile/quota_meter.h"

#include <cmath>

namespace marvu {

QuotaMeterLook quotaMeterLook(double fraction)
{
    QuotaMeterLook look;
    look.percent = int(std::floor(fraction * 100.0 + 0.5));
    look.tone = fraction >= 0.85 ? QStringLiteral("danger") : fraction >= 0.6 ? QStringLiteral("warning") : QStringLiteral("success");
    return look;
}

}  // namespace marvu
