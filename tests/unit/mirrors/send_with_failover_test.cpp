#include "services/http_error.h"
#include "services/send_with_failover.h"
#include "support/qstring_printer.h"
#include "support/request_outcome.h"
#include "support/run_task.h"
#include "utils/completer.h"
#include "utils/sleep_for.h"
#include "utils/timeout_exception.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace marvu;
using namespace std::chrono_literals;

namespace {

// What one scripted mirror does with a request.
struct Script {
    int status = 200;
    std::optional<HttpErrorKind> error;
    bool plainError = false;  // throws an error that is no HttpError
    bool hangs = false;
    std::chrono::milliseconds delay{0};

    Script after(std::chrono::milliseconds wait) const
    {
        Script delayed = *this;
        delayed.delay = wait;
        return delayed;
    }
};

Script answer(int status)
{
    Script script;
    script.status = status;
    return script;
}

Script fail(HttpErrorKind kind)
{
    Script script;
    script.error = kind;
    return script;
}

Script plainError()
{
    Script script;
    script.plainError = true;
    return script;
}

Script hang()
{
    Script script;
    script.hangs = true;
    return script;
}

// Scripted mirrors with a mirror list that the markers reorder as the mirror service does, and a
// log of every send and mark. Owned by shared pointers: racers may outlive a call.
struct Mirrors {
    QStringList order;
    QHash<QString, Script> scripts;
    QStringList sends;
    QList<qint64> sendTimes;  // ms after the call started
    QStringList marks;
    QElapsedTimer clock;
    int inFlight = 0;
    Completer<void> releaseHangs;
};

QCoro::Task<HttpResponse> respond(std::shared_ptr<Mirrors> mirrors, QString base)
{
    mirrors->sends.append(base);
    mirrors->sendTimes.append(mirrors->clock.elapsed());
    ++mirrors->inFlight;
    const Script script = mirrors->scripts.value(base);
    if (script.delay.count() > 0)
        co_await sleepFor(script.delay);
    if (script.hangs)
        co_await mirrors->releaseHangs.future();
    --mirrors->inFlight;
    if (script.hangs)
        throw HttpError(HttpErrorKind::Socket, base + QStringLiteral(": released at the end of the test"));
    if (script.error)
        throw HttpError(*script.error, base + QStringLiteral(": scripted failure"));
    if (script.plainError)
        throw std::runtime_error("scripted error of another kind");
    co_return HttpResponse{script.status, {}, base.toUtf8()};
}

class SendWithFailover : public testing::Test {
protected:
    std::shared_ptr<Mirrors> m_mirrors = std::make_shared<Mirrors>();
    bool m_raced = false;

    void SetUp() override { m_mirrors->order = {"a", "b", "c", "d"}; }

    // Lets everything a call left running end, so no racer outlives the test.
    void TearDown() override
    {
        m_mirrors->releaseHangs.complete();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_mirrors->inFlight == 0; }, 5000));
        if (m_raced)
            test::runTask(sleepFor(RaceStagger + 20ms));
    }

    static constexpr std::chrono::milliseconds RaceStagger{80};

    QCoro::Task<HttpResponse> call(bool idempotent, int maxAttempts, FailoverRace race = {},
                                   std::chrono::milliseconds timeout = 1s)
    {
        m_raced = m_raced || race.raceable;
        const std::shared_ptr<Mirrors> mirrors = m_mirrors;
        mirrors->clock.start();
        const auto moveToEnd = [mirrors](const QString &base) {
            if (mirrors->order.removeOne(base))
                mirrors->order.append(base);
        };
        return sendWithFailover(
            [mirrors] { return mirrors->order.first(); }, maxAttempts, idempotent,
            [mirrors, moveToEnd](const QString &base) {
                mirrors->marks.append("failed " + base);
                moveToEnd(base);
            },
            [mirrors, moveToEnd](const QString &base) {
                mirrors->marks.append("server " + base);
                moveToEnd(base);
            },
            [mirrors](const QString &base) {
                mirrors->marks.append("succeeded " + base);
                if (mirrors->order.removeOne(base))
                    mirrors->order.prepend(base);
            },
            timeout, [mirrors](QString base) { return respond(mirrors, base); }, std::move(race));
    }

    QCoro::Task<HttpResponse> race(std::chrono::milliseconds stagger = RaceStagger)
    {
        const std::shared_ptr<Mirrors> mirrors = m_mirrors;
        return call(true, 1, FailoverRace{[mirrors] { return mirrors->order; }, true, stagger});
    }

    // Waits until the mirrors log `count` marks (a loser's mark comes after the call returned).
    void waitForMarks(qsizetype count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_mirrors->marks.size() >= count; }, 5000)) << "marks never came";
    }
};

struct WalkRow {
    const char *name;
    bool idempotent;
    int maxAttempts;
    QHash<QString, Script> scripts;
    QString expected;
    QStringList sends;
    QStringList marks;
    QStringList order = {"a", "b", "c", "d"};
};

TEST_F(SendWithFailover, SequentialWalk)
{
    const QList<WalkRow> rows = {
        {"a write refused goes to the next mirror", false, 4,
         {{"a", fail(HttpErrorKind::Socket)}, {"b", answer(201)}}, "201 b", {"a", "b"},
         {"failed a", "succeeded b"}},
        {"a write timing out fails at once and the mirror keeps its place", false, 4, {{"a", hang()}}, "timeout",
         {"a"}, {}},
        {"a write answered 500 is not repeated", false, 4, {{"a", answer(500)}}, "500 a", {"a"}, {"server a"}},
        {"a canceled write fails at once", false, 4, {{"a", fail(HttpErrorKind::Canceled)}}, "client", {"a"}, {}},
        {"a write answered with garbage fails at once", false, 4, {{"a", fail(HttpErrorKind::Protocol)}}, "protocol",
         {"a"}, {}},
        {"a read timing out moves on", true, 4, {{"a", hang()}, {"b", answer(200)}}, "200 b", {"a", "b"},
         {"failed a", "succeeded b"}},
        {"a read canceled or answered with garbage moves on", true, 4,
         {{"a", fail(HttpErrorKind::Canceled)}, {"b", fail(HttpErrorKind::Protocol)}, {"c", answer(200)}}, "200 c",
         {"a", "b", "c"}, {"failed a", "failed b", "succeeded c"}},
        {"a read answered 503 moves on and a later answer wins", true, 4, {{"a", answer(503)}, {"b", answer(200)}},
         "200 b", {"a", "b"}, {"server a", "succeeded b"}},
        {"502 everywhere gives the last 502 after three attempts", true, 4,
         {{"a", answer(502)}, {"b", answer(502)}, {"c", answer(502)}, {"d", answer(502)}}, "502 c", {"a", "b", "c"},
         {"server a", "server b", "server c"}},
        {"a TLS failure goes to the caller at once", true, 4, {{"a", fail(HttpErrorKind::Tls)}}, "other", {"a"}, {}},
        {"an error of another kind goes to the caller at once", true, 4, {{"a", plainError()}}, "other", {"a"}, {}},
        {"404 counts as the mirror answering", false, 4, {{"a", answer(404)}}, "404 a", {"a"}, {"succeeded a"}},
        {"401 counts as the mirror answering", true, 4, {{"a", answer(401)}}, "401 a", {"a"}, {"succeeded a"}},
        {"maxAttempts 10 still makes at most three attempts", true, 10,
         {{"a", fail(HttpErrorKind::Socket)}, {"b", fail(HttpErrorKind::Socket)}, {"c", fail(HttpErrorKind::Socket)}},
         "socket", {"a", "b", "c"}, {"failed a", "failed b", "failed c"}},
        {"maxAttempts 0 makes one attempt", true, 0, {{"a", fail(HttpErrorKind::Socket)}}, "socket", {"a"},
         {"failed a"}},
        {"a single mirror is tried once", true, 3, {{"a", fail(HttpErrorKind::Socket)}}, "socket", {"a"}, {"failed a"},
         {"a"}},
    };
    for (const WalkRow &row : rows) {
        SCOPED_TRACE(row.name);
        m_mirrors = std::make_shared<Mirrors>();
        m_mirrors->order = row.order;
        m_mirrors->scripts = row.scripts;
        EXPECT_EQ(test::requestOutcome(call(row.idempotent, row.maxAttempts, {}, 50ms)), row.expected);
        EXPECT_EQ(m_mirrors->sends, row.sends);
        EXPECT_EQ(m_mirrors->marks, row.marks);
        TearDown();
    }
}

TEST_F(SendWithFailover, ARaceableRequestWithFewerThanTwoCandidatesWalks)
{
    m_mirrors->order = {"a"};
    m_mirrors->scripts = {{"a", fail(HttpErrorKind::Socket)}};
    EXPECT_EQ(test::requestOutcome(call(true, 3, FailoverRace{[] { return QStringList{"a", "", "a"}; }, true, RaceStagger})),
              "socket");
    EXPECT_EQ(m_mirrors->sends, QStringList{"a"});
}

TEST_F(SendWithFailover, AQuickFirstAnswerLeavesTheSecondMirrorUnasked)
{
    m_mirrors->scripts = {{"a", answer(200).after(20ms)}};
    EXPECT_EQ(test::requestOutcome(race()), "200 a");
    test::runTask(sleepFor(RaceStagger + 40ms));
    EXPECT_EQ(m_mirrors->sends, QStringList{"a"}) << "a racer whose delay ends after the race was decided sends nothing";
    EXPECT_EQ(m_mirrors->marks, QStringList{"succeeded a"});
}

TEST_F(SendWithFailover, ARaceDecidedBeforeTheSecondTurnLetsGoOfTheCallAtOnce)
{
    m_mirrors->scripts = {{"a", answer(200)}};
    EXPECT_EQ(test::requestOutcome(race(10s)), "200 a");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mirrors.use_count() == 1; }, 5000))
        << "the waiting second racer still holds the call";
    EXPECT_EQ(m_mirrors->sends, QStringList{"a"});
}

TEST_F(SendWithFailover, TheSecondMirrorWinsOverASlowFirstAndTheLateSuccessIsDropped)
{
    m_mirrors->scripts = {{"a", answer(200).after(RaceStagger + 300ms)}, {"b", answer(200)}};
    EXPECT_EQ(test::requestOutcome(race()), "200 b");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mirrors->inFlight == 0; }, 5000));
    EXPECT_EQ(m_mirrors->marks, QStringList{"succeeded b"});
    EXPECT_EQ(m_mirrors->order.first(), "b");
}

TEST_F(SendWithFailover, ALoserThatFailsAfterTheWinStillMarksItsMirror)
{
    m_mirrors->scripts = {{"a", fail(HttpErrorKind::Socket).after(RaceStagger + 200ms)}, {"b", answer(200)}};
    EXPECT_EQ(test::requestOutcome(race()), "200 b");
    waitForMarks(2);
    EXPECT_EQ(m_mirrors->marks, (QStringList{"succeeded b", "failed a"}));
    EXPECT_EQ(m_mirrors->order, (QStringList{"b", "c", "d", "a"}));
}

TEST_F(SendWithFailover, RaceLossesAndTheThirdCandidate)
{
    struct RaceRow {
        const char *name;
        QStringList candidates;
        QHash<QString, Script> scripts;
        QString expected;
        QStringList marks;
    };
    const QList<RaceRow> rows = {
        {"both racers answer 503 and there is no third", {"a", "b"}, {{"a", answer(503)}, {"b", answer(503)}},
         "503 b", {"server a", "server b"}},
        {"both racers fail and the third answers", {"a", "b", "c", "d"},
         {{"a", fail(HttpErrorKind::Socket)}, {"b", fail(HttpErrorKind::Timeout)}, {"c", answer(200)}}, "200 c",
         {"failed a", "failed b", "succeeded c"}},
        {"inside the race every error is a loss", {"a", "b", "c"},
         {{"a", fail(HttpErrorKind::Tls)}, {"b", plainError()}, {"c", answer(204)}}, "204 c",
         {"failed a", "failed b", "succeeded c"}},
        {"a 5xx of a racer outlives the third's failure", {"a", "b", "c"},
         {{"a", answer(500)}, {"b", fail(HttpErrorKind::Socket)}, {"c", fail(HttpErrorKind::Socket)}}, "500 a",
         {"server a", "failed b", "failed c"}},
        {"the third's error is the last error kept", {"a", "b", "c"},
         {{"a", fail(HttpErrorKind::Socket)}, {"b", fail(HttpErrorKind::Socket)}, {"c", hang()}}, "timeout",
         {"failed a", "failed b", "failed c"}},
        {"an error of another kind from the third goes to the caller", {"a", "b", "c"},
         {{"a", fail(HttpErrorKind::Socket)}, {"b", answer(502)}, {"c", fail(HttpErrorKind::Tls)}}, "other",
         {"failed a", "server b"}},
    };
    for (const RaceRow &row : rows) {
        SCOPED_TRACE(row.name);
        m_mirrors = std::make_shared<Mirrors>();
        m_mirrors->order = row.candidates;
        m_mirrors->scripts = row.scripts;
        EXPECT_EQ(test::requestOutcome(call(false, 1, FailoverRace{[order = row.candidates] { return order; }, true, RaceStagger},
                                 100ms)),
                  row.expected);
        EXPECT_EQ(m_mirrors->sends, row.candidates.mid(0, 3));
        EXPECT_EQ(m_mirrors->marks, row.marks);
        TearDown();
    }
}

// The one test with the real stagger: the second racer never starts early.
TEST_F(SendWithFailover, TheSecondRacerStartsSevenHundredMillisecondsAfterTheFirstEvenWhenItFailedEarly)
{
    m_mirrors->scripts = {{"a", fail(HttpErrorKind::Socket).after(100ms)}, {"b", answer(200)}};
    const std::shared_ptr<Mirrors> mirrors = m_mirrors;
    EXPECT_EQ(test::requestOutcome(call(true, 1, FailoverRace{[mirrors] { return mirrors->order; }, true})), "200 b");
    ASSERT_EQ(m_mirrors->sends, (QStringList{"a", "b"}));
    // Qt's coarse timers may fire up to 5 % early; an early start would come right after the failure at 100 ms.
    EXPECT_GE(m_mirrors->sendTimes.at(1), 650);
    EXPECT_EQ(m_mirrors->marks, (QStringList{"failed a", "succeeded b"}));
}

}  // namespace
