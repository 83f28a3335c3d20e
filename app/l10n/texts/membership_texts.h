#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The plans, checkout, payment success and purchase-history texts.
TextSection membershipTexts();

}  // namespace marvu
