#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The world map and its full-screen page.
TextSection worldMapTexts();

}  // namespace marvu
