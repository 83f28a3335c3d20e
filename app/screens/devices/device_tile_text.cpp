/*
 * Gives a device tile its two derived values, a subtitle joined from the parts that are known and
 * an icon name chosen by the kind of device.
 */
#include "screens/devices/device_tile_text.h"

#include "l10n/last_seen_text.h"

#include <QStringList>

namespace marvu {

QString deviceSubtitle(const Device &device, SysMicros now, const AppLocalizations &texts)
{
    QStringList parts;
    // The last-seen part below is added without a condition, so the subtitle has at least one part
    // even when the others are left out.
    if (!device.model.isEmpty() && device.model != device.label)
        parts.append(device.model);
    parts.append(formatLastSeen(device.lastSeenAt, now, texts));
    if (device.appVersionCode)
        parts.append(QStringLiteral("v%1").arg(*device.appVersionCode));
    if (device.lastSeenIpMasked)
        parts.append(*device.lastSeenIpMasked);
    return parts.join(QStringLiteral(" · "));
}

QString deviceIconName(const Device &device)
{
    // Tested first, so it wins over the platform name.
    if (device.isWeb())
        return QStringLiteral("public");
    // This client reports "linux" on Linux; it is a desktop as much as "windows" is.
    if (device.platform == QLatin1String("windows") || device.platform == QLatin1String("linux"))
        return QStringLiteral("desktop_windows");
    // Any other platform, an empty or unknown one included, gets the phone icon.
    return QStringLiteral("smartphone");
}

}  // namespace marvu
