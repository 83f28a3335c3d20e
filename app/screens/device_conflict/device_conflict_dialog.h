#pragma once

#include "models/device.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace marvu {

class AppLocalizations;
class DialogPresenter;

// Opens the device choice modally (an outside tap does not close it) and gives the ids to sign out in
// the order they were ticked, or none when the user cancels.
QCoro::Task<std::optional<QStringList>> showDeviceConflictDialog(DialogPresenter &dialogs, QList<Device> devices,
                                                                 qint64 limit, QString role,
                                                                 const AppLocalizations &localizations);

}  // namespace marvu
