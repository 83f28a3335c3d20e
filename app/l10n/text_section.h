#pragma once

#include "l10n/app_localizations.h"

#include <span>

namespace marvu {

// The texts of one area of the client in both languages. Keys are the same in both spans, in the same order.
struct TextSection {
    std::span<const TextEntry> english;
    std::span<const TextEntry> chinese;
};

}  // namespace marvu
