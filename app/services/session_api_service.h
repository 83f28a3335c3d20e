#pragma once

#include "models/disconnect_reason.h"
#include "models/failure_code.h"
#include "models/session_outcome.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace marvu {

class AuthService;

// What the end of a session reports; absent values are left out of the report.
struct SessionEnd {
    SessionOutcome outcome = SessionOutcome::ended;
    std::optional<DisconnectReason> disconnectReason;
    std::optional<FailureCode> failureCode;
    std::optional<qint64> bytesUp;
    std::optional<qint64> bytesDown;
    std::optional<qint64> jitterMs;
    std::optional<qint64> lossPct;
    qint64 probeCount = 0;
    std::optional<qint64> peakDownBps;
    std::optional<qint64> peakUpBps;
};

// Reports each connection attempt to the backend as a session: started, confirmed, ended. No call
// throws: failures are logged (tag "session") and the caller carries on.
class SessionApiService {
public:
    static constexpr int endAttempts = 3;
    static constexpr std::chrono::milliseconds endRetryStep{400};

    explicit SessionApiService(std::shared_ptr<AuthService> auth);

    // POST /sessions/start; the new session id only for a 201 answer.
    QCoro::Task<std::optional<QString>> start(Json clientConfig, QString nodeId);
    // PATCH /sessions/<id>/connected; the answer is not examined.
    QCoro::Task<void> confirmConnected(QString sessionId, std::optional<qint64> latencyMs);
    // PATCH /sessions/<id>/end, up to three attempts 400 ms and 800 ms apart; a 4xx other than 408
    // and 429 is not retried.
    QCoro::Task<void> end(QString sessionId, SessionEnd report);

    // The end report's body, keys in their fixed order, byte totals as decimal text.
    static Json endBody(const SessionEnd &report);

private:
    std::shared_ptr<AuthService> m_auth;
};

}  // namespace marvu
