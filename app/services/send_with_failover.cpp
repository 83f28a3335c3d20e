/*
 * Sends one request over several mirrors until one gives an answer outside 500-599.
 * sendWithFailover picks the path: a raceable request with at least two distinct candidates goes
 * to racingFailover, anything else to sequentialFailover. Both send through attempt, which puts a
 * time limit on a send, and both keep the last 5xx answer and the last error so that they can
 * return or throw one when no mirror wins. The two racers run detached and meet in a shared Race,
 * whose decided completer wakes the awaiting call.
 */
#include "services/send_with_failover.h"

#include "services/http_error.h"
#include "services/request_failure.h"
#include "utils/completer.h"
#include "utils/spawn_detached.h"
#include "utils/with_timeout.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace marvu {
namespace {

// A 3xx or 4xx counts as the mirror answering: 404 ends the search, while 503 counts against the
// mirror.
bool isServerError(const HttpResponse &response)
{
    return response.status >= 500 && response.status <= 599;
}

// Starting value of lastError, because std::rethrow_exception must not be given a null pointer.
std::exception_ptr noMirrorReachable()
{
    return std::make_exception_ptr(HttpError(HttpErrorKind::Socket, QStringLiteral("no mirror reachable")));
}

// The attempt owns the send function, so that an attempt abandoned by its time-out can run on to
// its end after the call has returned.
QCoro::Task<HttpResponse> sendOnce(std::shared_ptr<const SendToBase> send, QString base)
{
    co_return co_await (*send)(base);
}

// Not a coroutine: both references are read before it returns, and sendOnce takes its own copies
// into its coroutine frame.
QCoro::Task<HttpResponse> attempt(const std::shared_ptr<const SendToBase> &send, const QString &base,
                                  std::chrono::milliseconds timeout)
{
    return withTimeout(sendOnce(send, base), timeout, QStringLiteral("request to ") + base);
}

// Keeps the first occurrence of each base in list order, so that the racers get different mirrors:
// [A, empty, A, B] becomes [A, B]. The comparison is exact, so bases that differ only in case or
// in a trailing slash count as two.
QStringList distinctCandidates(const QStringList &bases)
{
    QStringList candidates;
    for (const QString &base : bases) {
        if (!base.isEmpty() && !candidates.contains(base))
            candidates.append(base);
    }
    return candidates;
}

// The base travels with the answer because the awaiting call, not the racer, reports the success.
struct RaceWin {
    QString base;
    HttpResponse response;
};

// Shared by the two racers and the call that awaits them; a losing racer may outlive the call.
struct Race {
    Race(std::shared_ptr<const SendToBase> sendToBase, MirrorMarker failed, MirrorMarker serverError,
         std::chrono::milliseconds attemptTimeout)
        : send(std::move(sendToBase))
        , markFailed(std::move(failed))
        , onServerError(std::move(serverError))
        , timeout(attemptTimeout)
    {
    }

    std::shared_ptr<const SendToBase> send;
    MirrorMarker markFailed;
    MirrorMarker onServerError;
    std::chrono::milliseconds timeout;
    // Completed with an empty value when both racers have lost.
    Completer<std::optional<RaceWin>> decided;
    // The staggered racer's start: its delay ends it, or the decision does, so a race decided before
    // then keeps no timer and nothing of the call alive.
    Completer<void> secondTurn;
    int losses = 0;
    std::exception_ptr lastError = noMirrorReachable();
    std::optional<HttpResponse> lastResponse;

    // A racer lost: its mirror is marked, its outcome kept, and two losses end the race with none.
    void recordLoss(const QString &base, HttpResponse response, const MirrorMarker &marker)
    {
        // The outcome has to be stored before countLoss: the second loss completes the race, and
        // the awaiting call then reads lastResponse and lastError.
        marker(base);
        lastResponse = std::move(response);
        countLoss();
    }

    void recordLoss(const QString &base, std::exception_ptr error, const MirrorMarker &marker)
    {
        marker(base);
        lastError = std::move(error);
        countLoss();
    }

    // decided must complete first. secondTurn wakes a racer that is still in its delay, and that
    // racer checks decided to see whether it should send at all; in the other order it could find
    // the race open and send a needless request. Either completer may be completed twice,
    // secondTurn by the timer and then here, decided when both racers win.
    void decide(std::optional<RaceWin> win)
    {
        decided.complete(std::move(win));
        secondTurn.complete();
    }

    // A racer loses at most once, so a count of two means that both are out. After a single loss
    // the race stays open, and the second racer's delay is not shortened.
    void countLoss()
    {
        if (++losses == 2)
            decide(std::nullopt);
    }
};

// The timer lives in this coroutine's frame and goes away when the wait ends, whether the delay or
// the decision ended it. Its handler holds a copy of the completer, not the race.
QCoro::Task<> waitForSecondTurn(std::shared_ptr<Race> race, std::chrono::milliseconds delay)
{
    QTimer turn;
    turn.setSingleShot(true);
    QObject::connect(&turn, &QTimer::timeout, [ready = race->secondTurn] { ready.complete(); });
    turn.start(delay);
    co_await race->secondTurn.future();
}

// Takes its arguments by value because it runs detached and may go on after the call that started
// it has returned. A delay of zero sends straight away.
QCoro::Task<> runRacer(std::shared_ptr<Race> race, QString base, std::chrono::milliseconds delay)
{
    if (delay.count() > 0)
        co_await waitForSecondTurn(race, delay);
    // The wait also ends when the other racer wins; this one then leaves without sending or
    // marking anything.
    if (race->decided.isCompleted())
        co_return;
    std::exception_ptr failure;
    try {
        HttpResponse response = co_await attempt(race->send, base, race->timeout);
        if (!isServerError(response)) {
            // A success after the race was decided is dropped, and its mirror is not marked.
            race->decide(RaceWin{base, std::move(response)});
            co_return;
        }
        race->recordLoss(base, std::move(response), race->onServerError);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    race->recordLoss(base, failure, race->markFailed);
}

// Starts both racers without awaiting them and waits only for the decision. With a stagger of 700
// ms, a good first answer after 300 ms means that the second mirror is not contacted; if the first
// is still silent at 700 ms, both requests are in flight and the earlier good answer wins.
QCoro::Task<std::optional<RaceWin>> raceTwo(std::shared_ptr<Race> race, QString first, QString second,
                                           std::chrono::milliseconds stagger)
{
    spawnDetached(runRacer(race, first, std::chrono::milliseconds(0)));
    spawnDetached(runRacer(race, second, stagger));
    co_return co_await race->decided.future();
}

QCoro::Task<HttpResponse> racingFailover(QStringList candidates, std::shared_ptr<const SendToBase> send,
                                         MirrorMarker markFailed, MirrorMarker onServerError,
                                         MirrorMarker markSucceeded, std::chrono::milliseconds timeout,
                                         std::chrono::milliseconds stagger)
{
    // The markers are copied, not moved, because the third attempt below uses them again.
    const auto race = std::make_shared<Race>(send, markFailed, onServerError, timeout);
    if (std::optional<RaceWin> win = co_await raceTwo(race, candidates.at(0), candidates.at(1), stagger)) {
        markSucceeded(win->base);
        co_return std::move(win->response);
    }
    // Two losses are in, so neither racer changes these any more; the third attempt may replace
    // either copy.
    std::exception_ptr lastError = race->lastError;
    std::optional<HttpResponse> lastResponse = race->lastResponse;
    if (candidates.size() > 2) {
        const QString &third = candidates.at(2);
        std::exception_ptr failure;
        try {
            HttpResponse response = co_await attempt(send, third, timeout);
            if (!isServerError(response)) {
                markSucceeded(third);
                co_return response;
            }
            onServerError(third);
            lastResponse = std::move(response);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // An Other error goes to the caller at once, even if the race left a 5xx answer
            // behind.
            if (classifyRequestFailure(failure) == RequestFailure::Other)
                std::rethrow_exception(failure);
            lastError = failure;
            markFailed(third);
        }
    }
    // An answer beats an error whatever their order: a 503 from the first mirror is returned even
    // if the later ones timed out.
    if (lastResponse)
        co_return std::move(*lastResponse);
    std::rethrow_exception(lastError);
}

// Each round asks activeBase for a mirror, so the walk moves on only if that function names a new
// one, which it can do after the markers have reported the last outcome.
QCoro::Task<HttpResponse> sequentialFailover(std::function<QString()> activeBase, int maxAttempts, bool idempotent,
                                             std::shared_ptr<const SendToBase> send, MirrorMarker markFailed,
                                             MirrorMarker onServerError, MirrorMarker markSucceeded,
                                             std::chrono::milliseconds timeout)
{
    // There is at least one attempt and at most three: 0 becomes 1 and 5 becomes 3.
    const int attempts = std::clamp(maxAttempts, 1, 3);
    QSet<QString> tried;
    std::exception_ptr lastError = noMirrorReachable();
    std::optional<HttpResponse> lastResponse;
    for (int round = 0; round < attempts; ++round) {
        const QString base = activeBase();
        // A base seen before means that the list offers nothing new, so the walk ends early with
        // what it has.
        if (tried.contains(base))
            break;
        tried.insert(base);

        std::exception_ptr failure;
        try {
            HttpResponse response = co_await attempt(send, base, timeout);
            if (!isServerError(response)) {
                markSucceeded(base);
                co_return response;
            }
            onServerError(base);
            // The server side has already seen the request, so a write is not repeated and its
            // caller gets the 5xx answer itself.
            if (!idempotent)
                co_return response;
            lastResponse = std::move(response);
            // Skips the failure handling below, since failure is null after an answer.
            continue;
        } catch (...) {
            failure = std::current_exception();
        }
        // A socket failure moves on even for a write, unlike the three kinds after it.
        switch (classifyRequestFailure(failure)) {
        case RequestFailure::Socket:
            break;
        case RequestFailure::Timeout:
        case RequestFailure::Client:
        case RequestFailure::Protocol:
            // Sent but unanswered: a write may have reached the backend, so only a read is repeated.
            if (!idempotent)
                std::rethrow_exception(failure);
            break;
        case RequestFailure::Other:
            std::rethrow_exception(failure);
        }
        // The mark has to come before the next round asks activeBase, or the same base could come
        // back and end the walk.
        markFailed(base);
        lastError = failure;
    }
    if (lastResponse)
        co_return std::move(*lastResponse);
    std::rethrow_exception(lastError);
}

}  // namespace

// The race looks at neither maxAttempts nor idempotent, so raceable alone states that the request
// may reach two mirrors at once.
QCoro::Task<HttpResponse> sendWithFailover(std::function<QString()> activeBase, int maxAttempts, bool idempotent,
                                           MirrorMarker markFailed, MirrorMarker onServerError,
                                           MirrorMarker markSucceeded, std::chrono::milliseconds timeout,
                                           SendToBase sendToBase, FailoverRace race)
{
    const auto send = std::make_shared<const SendToBase>(std::move(sendToBase));
    if (race.raceable) {
        // An unset raceCandidates gives an empty list, which leads to the walk just as a single
        // distinct candidate does.
        QStringList candidates = distinctCandidates(race.raceCandidates ? race.raceCandidates() : QStringList());
        if (candidates.size() >= 2) {
            candidates = candidates.mid(0, 3);
            return racingFailover(candidates, send, std::move(markFailed), std::move(onServerError),
                                  std::move(markSucceeded), timeout, race.stagger);
        }
    }
    return sequentialFailover(std::move(activeBase), maxAttempts, idempotent, send, std::move(markFailed),
                              std::move(onServerError), std::move(markSucceeded), timeout);
}

}  // namespace marvu
