#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The texts of the home screen, its banners, the server list, the node dialogs and the app mode screen.
TextSection homeTexts();

}  // namespace marvu
