/*
 * Merges the English sections once, on the first call, and returns views of that list.
 */
#include "l10n/app_localizations_en.h"

#include "l10n/text_sections.h"

namespace marvu {

std::span<const TextEntry> AppLocalizationsEn::texts() const
{
    static const std::vector<TextEntry> merged = mergedTexts(&TextSection::english);
    return merged;
}

}  // namespace marvu
