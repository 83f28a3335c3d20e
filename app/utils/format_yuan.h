#pragma once

#include <QString>

namespace marvu {

// Cents of yuan as yuan text without the currency sign: "30" when whole, else two decimals
// ("29.90", "-1.50"). Callers put "¥" in front.
QString formatYuan(qint64 cents);

}  // namespace marvu
