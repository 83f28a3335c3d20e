#pragma once

#include <QString>
#include <QtGlobal>

namespace marvu {

// How one "startVpn" ended; the channel turns it into the answer and, for a failure, the error code and
// message.
struct StartVpnOutcome {
    enum class Kind {
        connected,           // the tunnel is up (also: it already was)
        busy,                // another connect is already in flight
        executableDirUnknown,
        routeBypassFailed,
        spawnFailed,
        tunAdapterTimeout,
        tunConfigFailed,
        dnsConfigFailed,     // DNS could not be pointed into the tunnel; connecting would leak it
        cancelled,           // a stop came while connecting
    };

    StartVpnOutcome(Kind outcomeKind = Kind::connected) : kind(outcomeKind) {}

    static StartVpnOutcome tunConfigFailed(QString step, quint32 error)
    {
        StartVpnOutcome outcome(Kind::tunConfigFailed);
        outcome.failedStep = std::move(step);
        outcome.errorNumber = error;
        return outcome;
    }

    static StartVpnOutcome tunAdapterTimeout(QString logsFolder)
    {
        StartVpnOutcome outcome(Kind::tunAdapterTimeout);
        outcome.logsFolder = std::move(logsFolder);
        return outcome;
    }

    static StartVpnOutcome dnsConfigFailed(QString reason)
    {
        StartVpnOutcome outcome(Kind::dnsConfigFailed);
        outcome.reason = std::move(reason);
        return outcome;
    }

    Kind kind;
    // tunConfigFailed only: the step that failed ("assign-ip" or "add-default-route") and the system's
    // error number.
    QString failedStep;
    quint32 errorNumber = 0;
    // tunAdapterTimeout only: the folder that holds tun2socks.log.
    QString logsFolder;
    // dnsConfigFailed only: what each means of DNS answered.
    QString reason;
};

}  // namespace marvu
