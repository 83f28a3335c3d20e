#pragma once

#include <QString>

#include <optional>

namespace marvu {

class VpnState;

// What a diagnostic bundle reads of the connection's state. The default is the state before any
// connection: disconnected, no node and no proxy-engine log lines.
struct DiagnosticVpnSnapshot {
    QString statusName = QStringLiteral("disconnected");
    std::optional<QString> selectedServerNameEn;  // the connected node's English name
    std::optional<QString> proxyEngineLog;  // the proxy engine's recent log lines

    static DiagnosticVpnSnapshot of(const VpnState &state);
};

}  // namespace marvu
