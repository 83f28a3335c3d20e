/*
 * Maps health and latency to palette role names, which paletteColor resolves by looking up the
 * AppPalette property of the same name at run time.
 */
#include "views/health_colors.h"

#include "theme/app_palette.h"

#include <QMetaProperty>

namespace marvu {

QString healthDotColor(const std::optional<QString> &health)
{
    // An empty optional equals no string, so it falls through both tests.
    if (health == QLatin1String("red"))
        return QStringLiteral("danger");
    if (health == QLatin1String("yellow"))
        return QStringLiteral("warning");
    return QStringLiteral("success");
}

QString latencyColor(qint64 milliseconds)
{
    // Both bounds are exclusive: 99 is success, 100 already warning, 300 danger.
    if (milliseconds < 100)
        return QStringLiteral("success");
    if (milliseconds < 300)
        return QStringLiteral("warning");
    return QStringLiteral("danger");
}

QColor paletteColor(const AppPalette &palette, const QString &role)
{
    const QMetaObject &meta = AppPalette::staticMetaObject;
    const int index = meta.indexOfProperty(role.toLatin1().constData());
    return index < 0 ? QColor() : meta.property(index).readOnGadget(&palette).value<QColor>();
}

}  // namespace marvu
