/*
 * Turns a backend error into display text by looking for known codes anywhere in it, the first
 * match winning, and otherwise strips one leading code.
 */
#include "l10n/api_error.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

namespace marvu {

QString localizeApiError(const QString &error, const AppLocalizations &localizations)
{
    if (error.contains(QLatin1String("USERNAME_TAKEN")) || error.contains(QLatin1String("already taken")))
        return localizations.text("apiErrorUsernameTaken");
    if (error.contains(QLatin1String("DEVICE_FARM_CAP")))
        return localizations.text("apiErrorDeviceFarmCap");
    if (error.contains(QLatin1String("IP_FARM_CAP")))
        return localizations.text("apiErrorIpFarmCap");
    if (error.contains(QLatin1String("RATE_LIMITED")))
        return localizations.text("apiErrorRateLimited");

    // The code needs at least three characters before the colon and space: "BAD_INPUT: x" becomes
    // "x", while "OK: x" stays whole.
    static const QRegularExpression leadingCode(QStringLiteral("^[A-Z][A-Z0-9_]{2,}: "));
    QString text = error;
    return text.remove(leadingCode);
}

}  // namespace marvu
