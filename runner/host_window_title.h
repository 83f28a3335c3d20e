#pragma once

#include <QLocale>
#include <QString>

namespace marvu {

// "KestavonVPN" when the user interface language is Chinese (any variant), "MARVU" otherwise.
QString hostWindowTitle(const QLocale &uiLanguage);

// The user's first user interface language.
QLocale userInterfaceLanguage();

}  // namespace marvu
