/*
 * Picks the window title from a locale and finds that locale from the system's ordered list of
 * user interface languages.
 */
#include "host_window_title.h"

#include <QStringList>

namespace marvu {

QString hostWindowTitle(const QLocale &uiLanguage)
{
    return uiLanguage.language() == QLocale::Chinese ? QStringLiteral("KestavonVPN") : QStringLiteral("MARVU");
}

QLocale userInterfaceLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
}

}  // namespace marvu
