#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace marvu {

// What the update needs of the host program: routes that keep the mirrors outside the tunnel while
// the package downloads, and the start of the installer. Host refusals arrive as PlatformError.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    virtual QCoro::Task<void> addUpdateBypassRoutes(QStringList mirrors) = 0;
    virtual QCoro::Task<void> removeUpdateBypassRoutes() = 0;
    // The host starts the installer on the package and ends itself soon after.
    virtual QCoro::Task<void> launchUpdater(QString zipPath, QString expectedSha256) = 0;
};

}  // namespace marvu
