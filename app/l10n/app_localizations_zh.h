/*
 * Pairs the code "zh" with the Chinese entries, which also makes isChinese() true.
 */
#pragma once

#include "l10n/app_localizations.h"

namespace marvu {

class AppLocalizationsZh : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("zh"); }
    std::span<const TextEntry> texts() const override;
};

}  // namespace marvu
