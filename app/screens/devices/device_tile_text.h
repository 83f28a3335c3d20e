#pragma once

#include "l10n/app_localizations.h"
#include "models/device.h"
#include "utils/clock.h"

#include <QString>

namespace marvu {

// The second line of a device row: the model when it says more than the label, the last-seen text,
// "v" and the version code when the backend sent one, and the masked address when present, joined
// by " · ".
QString deviceSubtitle(const Device &device, SysMicros now, const AppLocalizations &texts);

// The Material icon of a device's platform: a globe for a web login, a desktop computer for a
// desktop client, a phone for anything else.
QString deviceIconName(const Device &device);

}  // namespace marvu
