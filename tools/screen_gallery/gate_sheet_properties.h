#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace marvu {

// Sample objects for the sign-in sheets (device choices, the quota nudge), owned by `owner`; empty
// for any other sheet.
QVariantMap gateSheetProperties(const QString &sheet, bool chinese, QObject *owner);

}  // namespace marvu
