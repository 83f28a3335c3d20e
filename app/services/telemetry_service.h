#pragma once

#include "services/mirror_service.h"
#include "services/system_version.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

// The system as a disconnect report names it.
struct PlatformInfo {
    QString os;           // platform + "-" + the system's display version
    QString deviceModel;  // the system's product name
};

// Tells the backend, without authentication and on a best-effort basis, why a VPN connection
// failed or ended unexpectedly. Stateless; callers start it without awaiting it.
class TelemetryService {
public:
    // Posts {"appVersionCode", "os", "deviceModel", "event": "disconnect", "serverId"?, "reason",
    // "sessionMs"?} to "/crash-reports", over the mirrors when the list has any (not repeated once
    // sent, 5 s per attempt), else once to the primary base. Never fails: every answer and error
    // is dropped.
    static QCoro::Task<> reportDisconnect(std::shared_ptr<MirrorService> mirrors, QString reason,
                                          std::optional<QString> nodeId,
                                          std::optional<qint64> sessionMs = std::nullopt);

    // (platform + "-" + display version, product name); (platform, "unknown") when unreadable.
    static PlatformInfo platformInfo(const SystemVersionReader &read = readSystemVersion);
    static Json eventBody(const PlatformInfo &platform, const QString &reason, const std::optional<QString> &nodeId,
                          std::optional<qint64> sessionMs);

private:
    static QCoro::Task<> post(Json body, std::shared_ptr<MirrorService> mirrors);
};

}  // namespace marvu
