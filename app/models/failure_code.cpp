/*
 * Maps each failure code to the fixed upper-case text used in reports.
 */
#include "models/failure_code.h"

namespace marvu {

QString failureCodeWireName(FailureCode code)
{
    switch (code) {
    case FailureCode::xrayStartFailed:
        return QStringLiteral("XRAY_START_FAILED");
    case FailureCode::tunStartFailed:
        return QStringLiteral("TUN_START_FAILED");
    case FailureCode::handshakeTimeout:
        return QStringLiteral("HANDSHAKE_TIMEOUT");
    case FailureCode::networkOffline:
        return QStringLiteral("NETWORK_OFFLINE");
    case FailureCode::permissionDenied:
        return QStringLiteral("PERMISSION_DENIED");
    case FailureCode::probeRefused:
        return QStringLiteral("PROBE_REFUSED");
    }
    // The fallback is itself a real code, so a value without a case above would be reported as a
    // failed xray start.
    return QStringLiteral("XRAY_START_FAILED");
}

}  // namespace marvu
