/*
 * Merges the Chinese sections once, on the first call, and returns views of that list.
 */
#include "l10n/app_localizations_zh.h"

#include "l10n/text_sections.h"

namespace marvu {

std::span<const TextEntry> AppLocalizationsZh::texts() const
{
    static const std::vector<TextEntry> merged = mergedTexts(&TextSection::chinese);
    return merged;
}

}  // namespace marvu
