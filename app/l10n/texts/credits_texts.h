#pragma once

#include "l10n/text_section.h"

namespace marvu {

// Credits, redemption, the credit history, invitations and the reward rules.
TextSection creditsTexts();

}  // namespace marvu
