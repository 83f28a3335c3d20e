#pragma once

#include "models/server.h"
#include "services/xray_config_file.h"
#include "services/xray_service.h"

#include <QString>

namespace marvu::bench {

// A node on loopback for the proxy engine's configuration; the stand-in relays to loopback only.
inline Server loopbackNode()
{
    Server server;
    server.id = QStringLiteral("node-1");
    server.countryCode = QStringLiteral("JP");
    server.ip = QStringLiteral("127.0.0.2");
    server.port = 443;
    server.uuid = QStringLiteral("00000000-0000-4000-8000-000000000001");
    return server;
}

// The configuration the client writes for a start, with a metrics port of its own, written to `folder`
// for the stand-in timed alone: the client's own copy is gone once its engine has read it.
inline QString writeStandinConfiguration(const QString &folder)
{
    return writeXrayConfig(loopbackNode(), {{}, false, allocateMetricsPort(), false}, folder).path;
}

}  // namespace marvu::bench
