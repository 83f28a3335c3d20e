#pragma once

#include "l10n/text_section.h"

namespace marvu {

// Support tickets: the list, the create form, the conversation and their dialogs.
TextSection supportTexts();

}  // namespace marvu
