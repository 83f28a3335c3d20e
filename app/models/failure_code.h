#pragma once

#include <QString>

namespace marvu {

// Why a session attempt failed, as the session end report names it.
enum class FailureCode { xrayStartFailed, tunStartFailed, handshakeTimeout, networkOffline, permissionDenied, probeRefused };

// The wire value, such as "XRAY_START_FAILED".
QString failureCodeWireName(FailureCode code);

}  // namespace marvu
