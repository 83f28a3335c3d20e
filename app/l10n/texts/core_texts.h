#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The product name, the shared error texts and the shared views' texts.
TextSection coreTexts();

}  // namespace marvu
