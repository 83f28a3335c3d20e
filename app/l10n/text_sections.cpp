/*
 * Collects the areas' text sections into one fixed list and flattens one language of it for the
 * localization classes.
 */
#include "l10n/text_sections.h"

#include "l10n/texts/core_texts.h"
#include "l10n/texts/engine_texts.h"
#include "l10n/texts/home_texts.h"
#include "l10n/texts/support_texts.h"
#include "l10n/texts/membership_texts.h"
#include "l10n/texts/update_texts.h"
#include "l10n/texts/credits_texts.h"
#include "l10n/texts/account_texts.h"
#include "l10n/texts/world_map_texts.h"
#include "l10n/texts/help_texts.h"
#include "l10n/texts/gate_texts.h"

#include <array>

namespace marvu {

std::span<const TextSection> allTextSections()
{
    // Built once; the array size is deduced, so a new area needs just its include and a line here.
    // Keys should be unique across areas: on a duplicate, AppLocalizations::text takes the first
    // entry but the QML map keeps the last.
    static const std::array sections{
        coreTexts(),
        engineTexts(),
        supportTexts(),
        membershipTexts(),
        homeTexts(),
        updateTexts(),
        creditsTexts(),
        accountTexts(),
        worldMapTexts(),
        helpTexts(),
        gateTexts(),
    };
    return sections;
}

std::vector<TextEntry> mergedTexts(std::span<const TextEntry> TextSection::*language)
{
    // The member pointer selects the language. Entries are copied as pointers, so the strings must
    // outlive the list.
    std::vector<TextEntry> merged;
    for (const TextSection &section : allTextSections())
        merged.insert(merged.end(), (section.*language).begin(), (section.*language).end());
    return merged;
}

}  // namespace marvu
