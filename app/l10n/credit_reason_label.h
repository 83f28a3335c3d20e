#pragma once

#include <QString>

namespace marvu {

class AppLocalizations;

// The label of a credit transaction's reason code in the active language; a code the table lacks
// (compared exactly) is its own label.
QString creditReasonLabel(const AppLocalizations &texts, const QString &reason);

}  // namespace marvu
