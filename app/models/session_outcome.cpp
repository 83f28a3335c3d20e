/*
 * Maps each session outcome to its fixed wire text.
 */
#include "models/session_outcome.h"

namespace marvu {

QString sessionOutcomeWireName(SessionOutcome outcome)
{
    switch (outcome) {
    case SessionOutcome::started:
        return QStringLiteral("STARTED");
    case SessionOutcome::connected:
        return QStringLiteral("CONNECTED");
    // Shares the return after the switch, which also gives "ENDED" for a value outside the
    // enumeration.
    case SessionOutcome::ended:
        break;
    case SessionOutcome::failed:
        return QStringLiteral("FAILED");
    }
    return QStringLiteral("ENDED");
}

}  // namespace marvu
