#pragma once

#include "models/server.h"
#include "services/engine_account.h"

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

// Where the configuration goes when the engine runs as another account than the host's: the host's
// own data folder may be out of that account's reach (root's is).
QString xrayHandOverFolder();

// Lets `account` alone read the written configuration: the file becomes its own (still 0600) and
// the folder, still the host's, lets the account's group pass (0710) but neither list nor write.
// Throws StoreError when either change fails.
void handXrayConfigTo(const WrittenXrayConfig &config, const QString &folder, const EngineAccount &account);

// Removes the configuration file from `folder`, if any.
void removeXrayConfig(const QString &folder);
// Removes it from every folder the product writes it to; at sign-out.
void removeXrayConfigs();

}  // namespace marvu
