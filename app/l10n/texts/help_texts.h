#pragma once

#include "l10n/text_section.h"

namespace marvu {

// Help: the help center with its FAQ, announcements, feedback and the service-status page.
TextSection helpTexts();

}  // namespace marvu
