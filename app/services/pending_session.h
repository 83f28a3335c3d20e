#pragma once

#include "services/session_api_service.h"

#include <QString>

#include <optional>

namespace marvu {

// Where the latest connection attempt stands, for a session start that answers late.
enum class AttemptState { inFlight, connected, abandoned };

// A session end held back because its attempt's session id had not arrived; it belongs to that
// attempt only.
struct PendingClose {
    int attempt = 0;
    SessionEnd report;
};

struct PendingSessionOutcome {
    bool adopt = false;
    std::optional<QString> confirmId;
    std::optional<QString> closeId;
    bool operator==(const PendingSessionOutcome &) const = default;
};

// What to do with a session id that a start answered, given where its attempt stands.
PendingSessionOutcome decidePendingSession(AttemptState state, const std::optional<QString> &sessionId);

}  // namespace marvu
