/*
 * Resolves texts and the language through the root container, which must be set before either is
 * asked for.
 */
#include "screens/tickets/ticket_screen_hosts.h"

#include "l10n/app_localizations.h"
#include "providers/locale_notifier.h"

namespace marvu {

QString TicketScreenHosts::languageCode() const
{
    return container->read(localeProvider);
}

QString TicketScreenHosts::text(const char *key) const
{
    // Read on every call, so a language change takes effect at the next lookup; an unsupported
    // code falls back to English.
    const QString code = languageCode();
    return lookupAppLocalizations(isSupportedLanguage(code) ? code : QStringLiteral("en"))->text(key);
}

void showDangerSnack(SnackbarHost &snacks, const QString &text)
{
    SnackMessage message = SnackMessage::plain(text);
    message.tone = SnackTone::danger;
    snacks.show(message);
}

}  // namespace marvu
