/*
 * Supplies the wording of the referral page that depends on no page state: the invitation to send
 * to friends and the look of an invited friend's status. Both functions take the translations as
 * an argument and return finished text, so a result belongs to the language it was made in.
 */
#include "screens/referral/invite_message.h"

#include "l10n/app_localizations.h"

#include <QStringList>

namespace marvu {

QString composeInviteMessage(const AppLocalizations &texts, const ReferralStats &stats,
                             const PublicReferralConfig &config)
{
    // Kept as a string because the seventh line fills in code and credits with a single two-string
    // arg().
    const QString credits = QString::number(config.refereeCredits);
    // One arg() per line: a link or code holding "%1" is inserted as it stands.
    return QStringList{
        texts.text("referralMessage1"),
        texts.text("referralMessage2").arg(credits),
        texts.text("referralMessage3").arg(stats.referralCode),
        texts.text("referralMessage4"),
        texts.text("referralMessage5").arg(config.downloadPrimaryUrl),
        texts.text("referralMessage6").arg(config.downloadBackupUrl),
        texts.text("referralMessage7").arg(stats.referralCode, credits),
    }
        .join(QLatin1Char('\n'));
}

ReferralStatusStyle referralStatusStyle(const AppLocalizations &texts, const QString &status)
{
    if (status == QLatin1String("CONNECTED"))
        return {texts.text("referralStatusUsing"), QStringLiteral("primary")};
    if (status == QLatin1String("ACTIVATED"))
        return {texts.text("referralRewarded"), QStringLiteral("success")};
    if (status == QLatin1String("PAID"))
        return {texts.text("referralUpgraded"), QStringLiteral("svip")};
    if (status == QLatin1String("REVIEW"))
        return {texts.text("referralStatusReview"), QStringLiteral("warning")};
    // Any other status, including one in different letter case such as "paid", counts as
    // registered.
    return {texts.text("referralStatusRegistered"), QStringLiteral("muted")};
}

}  // namespace marvu
