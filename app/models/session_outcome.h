#pragma once

#include <QString>

namespace marvu {

// How a session stands or ended; this client sends only ended and failed.
enum class SessionOutcome { started, connected, ended, failed };

// "STARTED", "CONNECTED", "ENDED" or "FAILED".
QString sessionOutcomeWireName(SessionOutcome outcome);

}  // namespace marvu
