#pragma once

#include "models/server.h"
#include "utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace marvu {

// The local ports the rest of the system relies on.
inline constexpr quint16 xraySocksPort = 10808;
inline constexpr quint16 xrayHttpPort = 10809;

// What the proxy engine's configuration is built from, besides the node.
struct XrayConfigOptions {
    QStringList blocklistDomains;
    bool enhancedBlock = false;
    bool lanDirect = false;
    std::optional<int> metricsPort;
    bool smartRoute = false;
};

// An argument that cannot be used; `name` is the argument's name.
class XrayArgumentError : public std::invalid_argument {
public:
    XrayArgumentError(QString name, const QString &message);
    const QString &name() const { return m_name; }

private:
    QString m_name;
};

// The proxy engine's configuration for `server`, keys in their fixed order; a missing node field is
// null. Throws XrayArgumentError ("metricsPort") when the metrics port is one of the proxy ports.
Json buildXrayConfig(const Server &server, const XrayConfigOptions &options);

// The routing rules: the block list, enhanced blocking, smart route, LAN direct, then the catch-all.
Json buildXrayRoutingRules(const QStringList &blocklistDomains, bool enhancedBlock, bool lanDirect, bool smartRoute);

// The configuration as the engine reads it: two-space indent.
QByteArray xrayConfigText(const Json &config);

}  // namespace marvu
