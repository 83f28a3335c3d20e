#pragma once

#include "l10n/text_section.h"

namespace marvu {

// The sign-in gate, main shell, introduction, login, registration and device-conflict texts, and the
// relative last-seen times of devices.
TextSection gateTexts();

}  // namespace marvu
