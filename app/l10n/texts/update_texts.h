#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The update dialog.
TextSection updateTexts();

}  // namespace marvu
