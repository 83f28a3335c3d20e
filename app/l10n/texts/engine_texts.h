#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The connection engine's own texts.
TextSection engineTexts();

}  // namespace marvu
