#pragma once

#include "models/public_referral_config.h"
#include "models/referral_stats.h"

#include <QString>

namespace marvu {

class AppLocalizations;

// The ready-made invitation: seven lines, no line feed at the end. Its third line carries the code
// in the form the registration form's capture picks up.
QString composeInviteMessage(const AppLocalizations &texts, const ReferralStats &stats,
                             const PublicReferralConfig &config);

// How an invited friend's status is shown: its label and the tone of its colour ("primary",
// "success", "svip", "warning" or "muted"). Compared exactly.
struct ReferralStatusStyle {
    QString label;
    QString tone;
};
ReferralStatusStyle referralStatusStyle(const AppLocalizations &texts, const QString &status);

}  // namespace marvu
