#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The devices, profile, settings, about and log viewer pages.
TextSection accountTexts();

}  // namespace marvu
