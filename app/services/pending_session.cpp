/*
 * A session id that answers late is adopted while its attempt is in flight, adopted and confirmed
 * once connected, and otherwise handed back for closing.
 */
#include "services/pending_session.h"

namespace marvu {

PendingSessionOutcome decidePendingSession(AttemptState state, const std::optional<QString> &sessionId)
{
    if (!sessionId)
        return {};
    switch (state) {
    case AttemptState::inFlight:
        return {true, std::nullopt, std::nullopt};
    case AttemptState::connected:
        return {true, sessionId, std::nullopt};
    case AttemptState::abandoned:
        break;
    }
    return {false, std::nullopt, sessionId};
}

}  // namespace marvu
