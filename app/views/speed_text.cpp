/*
 * Turns an optional byte rate into display text, choosing a 1024-based unit from the unrounded
 * value, so 1536 gives "1.5 KB/s".
 */
#include "views/speed_text.h"

namespace marvu {

QString formatSpeed(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond)
        return QStringLiteral("—");
    const double speed = *bytesPerSecond;
    if (speed < 1024)
        return QStringLiteral("%1 B/s").arg(speed, 0, 'f', 0);
    if (speed < 1048576)
        return QStringLiteral("%1 KB/s").arg(speed / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB/s").arg(speed / 1048576, 0, 'f', 2);
}

}  // namespace marvu
