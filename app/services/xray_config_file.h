#pragma once

#include "models/server.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// A written configuration: its path and the lines it adds to the proxy engine's log ring.
struct WrittenXrayConfig {
    QString path;
    QStringList logLines;
};

// What the configuration file is written from.
struct XrayConfigRequest {
    QStringList blocklistDomains;
    bool enhancedBlock = false;
    std::optional<int> metricsPort;
    bool smartRoute = false;  // as the caller gives it; the effective value is written
};

// Writes "<folder>/xray_config.json" for `server`, replacing any previous one. The file holds the
// node's credentials, so the folder is kept private (0700) and the file is written owner-only
// (0600). Throws XrayArgumentError for a metrics port that collides (nothing is written) and
// StoreError when the folder or the file cannot be written.
WrittenXrayConfig writeXrayConfig(const Server &server, const XrayConfigRequest &request, const QString &folder);

// The private folder of the application data that holds the configuration.
QString xrayConfigFolder();

// Removes the configuration file from `folder`, if any; at sign-out.
void removeXrayConfig(const QString &folder);

}  // namespace marvu
