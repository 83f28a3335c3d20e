#pragma once

#include "services/http_response.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace marvu {

// Reports one mirror's outcome to the mirror list (by its base address).
using MirrorMarker = std::function<void(const QString &base)>;
// Builds and sends the request against one base address.
using SendToBase = std::function<QCoro::Task<HttpResponse>(QString base)>;

struct FailoverRace {
    // A snapshot of the mirror list; asked once per call.
    std::function<QStringList()> raceCandidates;
    bool raceable = false;
    // How long the second racer waits before it sends.
    std::chrono::milliseconds stagger{700};
};

// Sends one backend request over the mirrors and reports every outcome to the mirror list.
//
// A raceable request with two or more distinct candidates races the first two (the second starts
// `stagger` after the first), then tries a third; anything else walks up to three mirrors one after
// the other, asking `activeBase` afresh each time. The first answer outside 500-599 wins (4xx counts
// as the mirror answering); otherwise the last 5xx answer is returned; otherwise the last error is
// thrown, "no mirror reachable" (a socket HttpError) when nothing was tried. On the walk a socket
// failure moves on to the next mirror, a time-out, client or protocol failure moves on only for an
// idempotent request, and any other error goes to the caller at once (see RequestFailure).
//
// `markSucceeded` is called for the answering mirror and not awaited; `onServerError` for a mirror
// that answered 5xx; `markFailed` for one that failed. A racer that lost after the other one won
// runs on in the background and still reports its failure, so the markers must own what they
// touch. `sendToBase` is only called while the call is pending, and kept alive by its attempts. An
// attempt past `timeout` is abandoned, not aborted: give the request the same limit so it ends too.
QCoro::Task<HttpResponse> sendWithFailover(std::function<QString()> activeBase, int maxAttempts, bool idempotent,
                                           MirrorMarker markFailed, MirrorMarker onServerError,
                                           MirrorMarker markSucceeded, std::chrono::milliseconds timeout,
                                           SendToBase sendToBase, FailoverRace race = {});

}  // namespace marvu
