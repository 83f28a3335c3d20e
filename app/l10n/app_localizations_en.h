/*
 * Pairs the code "en" with the English entries that the inherited text() searches.
 */
#pragma once

#include "l10n/app_localizations.h"

namespace marvu {

class AppLocalizationsEn : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }
    std::span<const TextEntry> texts() const override;
};

}  // namespace marvu
