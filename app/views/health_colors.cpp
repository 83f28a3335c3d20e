#include "views/health_colors.h"

namespace marvu {

QString healthDotColor(const std::optional<QString> &health)
{
    if (health == QLatin1String("red"))
        return QStringLiteral("danger");
    if (health == QLatin1String("yellow"))
        return QStringLiteral("warning");
    return QStringLiteral("success");
}

QString latencyColor(qint64 milliseconds)
{
    if (milliseconds < 100)
        return QStringLiteral("success");
    if (milliseconds < 300)
        return QStringLiteral("warning");
    return QStringLiteral("danger");
}

}  // namespace marvu
