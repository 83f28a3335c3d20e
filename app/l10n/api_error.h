#pragma once

#include <QString>

namespace marvu {

class AppLocalizations;

// The user-facing form of a backend error message: the known codes become a sentence of the active
// language; any other text loses one leading upper-case code ("BAD_INPUT: ").
QString localizeApiError(const QString &error, const AppLocalizations &localizations);

}  // namespace marvu
