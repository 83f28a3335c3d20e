/*
 * Tests wholeness after dividing by 100: 1205 gives "12.05", 1200 gives "12".
 */
#include "utils/format_yuan.h"

#include <cmath>

namespace marvu {

QString formatYuan(qint64 cents)
{
    const double yuan = double(cents) / 100.0;
    return QString::number(yuan, 'f', yuan == std::round(yuan) ? 0 : 2);
}

}  // namespace marvu
