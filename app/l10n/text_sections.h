#pragma once

#include "l10n/text_section.h"

#include <vector>

namespace marvu {

// Every area's texts, in a fixed order.
std::span<const TextSection> allTextSections();

// One language's entries of every area, in that order.
std::vector<TextEntry> mergedTexts(std::span<const TextEntry> TextSection::*language);

}  // namespace marvu
