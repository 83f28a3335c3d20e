/*
 * Exercises the notifiers behind the ticket detail and ticket list providers: loading, polling,
 * sending, recalling and closing. Timers are driven by hand, so a poll happens when a test ticks
 * the timer or calls poll() itself. open() watches a ticket and the returned subscription must be
 * kept, because the notifier is disposed with its last watcher. flushMicrotasks lets that disposal
 * take place, after which opening the same ticket loads it afresh.
 */
#include "integration/support/manual_timers.h"
#include "integration/support/ticket_backend_fixture.h"
#include "providers/support_context_providers.h"
#include "providers/ticket_providers.h"
#include "providers/timing_providers.h"
#include "state/provider_container.h"
#include "support/qstring_printer.h"
#include "utils/debug_line.h"
#include "utils/service_exception.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class TicketStateTest : public TicketBackendTest {
protected:
    TicketStateTest() : TicketBackendTest(false) {}

    ManualTimers m_timers;  // outlives the container, whose notifiers own its timers
    ProviderContainer m_container{{ticketServiceProvider.overrideWithValue(m_tickets),
                                   timerSourceProvider.overrideWithValue(m_timers.source())}};

    // Opens the ticket as a screen would: watches it until the subscription ends.
    ProviderSubscription open(const QString &id = QStringLiteral("t1"))
    {
        // Counts state changes, which lets a test prove that a poll left the state alone.
        return m_container.listen(ticketDetailProvider(id), [this](const auto &, const TicketDetailState &) { ++m_changes; });
    }
    TicketDetailNotifier &notifier(const QString &id = QStringLiteral("t1")) { return m_container.notifier(ticketDetailProvider(id)); }
    TicketDetailState state(const QString &id = QStringLiteral("t1")) { return m_container.read(ticketDetailProvider(id)); }

    void serveTicket(const Json &ticket) { m_backend.route("GET", api("/tickets/t1"), FakeReply::json(200, text(ticket))); }
    void loaded()
    {
        // A timeout ends this helper but not the test that called it, which then goes on with a
        // state still loading.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state().isLoading; }, 5000));
    }
    QList<RecordedRequest> polls() const { return m_backend.requestsTo("GET", api("/tickets/t1/messages/poll")); }
    // What one tick of the timer does, to its end.
    void tickAndWait() { runTask(notifier().poll()); }
    // Needs a loaded ticket, as it reads the optional without a check; call loaded() first.
    QStringList ids()
    {
        QStringList ids;
        // Kept in a local because state() returns a copy; looping over the messages of that
        // temporary directly would read from a destroyed object.
        const TicketDetailState current = state();
        for (const TicketMessage &message : current.ticket->messages)
            ids.append(message.id);
        return ids;
    }

    int m_changes = 0;
};

// Opens a ticket in each status and checks the timer while it is watched and afterwards. A
// RESOLVED ticket is not polled, although it still counts as active when a new ticket is about to
// be created.
TEST_F(TicketStateTest, OnlyTicketsThatSupportWorksOnArePolled)
{
    for (const char *status : {"OPEN", "IN_PROGRESS", "RESOLVED", "CLOSED"}) {
        SCOPED_TRACE(status);
        m_backend.clearRequests();
        serveTicket(ticketJson("t1", status));
        {
            const ProviderSubscription watching = open();
            loaded();
            // The conversion takes a pointer to a JSON value, so the status text is wrapped in one
            // first.
            const Json name = status;
            EXPECT_EQ(state().ticket->status, ticketEnumFromJson<TicketStatus>(&name).value());
            const bool polled = QByteArray(status) == "OPEN" || QByteArray(status) == "IN_PROGRESS";
            EXPECT_EQ(m_timers.running(), polled ? 1 : 0);
            EXPECT_EQ(m_timers.lastInterval(), polled ? 5000ms : m_timers.lastInterval());
            // Resuming must neither add a second timer to a polled ticket nor start one for a
            // ticket that is not polled.
            notifier().resumePolling();
            EXPECT_EQ(m_timers.running(), polled ? 1 : 0);
        }
        // The subscription ended with the block above; the notifier goes when the pending
        // microtasks have run.
        flushMicrotasks();
        EXPECT_EQ(m_timers.running(), 0);  // disposed with its last watcher
        // One load per opening: resuming the polling does not fetch the ticket again.
        EXPECT_EQ(m_backend.requestsTo("GET", api("/tickets/t1")).size(), 1);
    }
}

TEST_F(TicketStateTest, PollsSinceTheNewestMessageAndSkipsWhatIsShown)
{
    serveTicket(ticketJson());
    // Numbers the polls, so that the handler can give a message, a refusal, an unreadable body and
    // then empty lists, in that order.
    int answer = 0;
    m_backend.route("GET", api("/tickets/t1/messages/poll"), [&answer](const RecordedRequest &) {
        ++answer;
        if (answer == 1)
            return FakeReply::json(200, text(Json::array({TicketBackendTest::messageJson("m1", "2026-03-01T08:01:00.250123Z", "ADMIN")})));
        if (answer == 2)
            return FakeReply::json(500, "{}");
        if (answer == 3)
            return FakeReply::json(200, "not json");
        return FakeReply::json(200, "[]");
    });
    const ProviderSubscription watching = open();
    loaded();
    // Captured after the load, so that only lines from the polls are collected.
    QStringList lines;
    const ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });

    // The tick merely starts the poll, so its result has to be waited for.
    m_timers.tick();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !state().ticket->messages.isEmpty(); }, 5000));
    EXPECT_EQ(ids(), QStringList{"m1"});
    tickAndWait();  // refused: nothing new
    tickAndWait();  // failed: a debug line, the same since next time
    const int changes = m_changes;
    tickAndWait();  // empty: the state is not replaced
    EXPECT_EQ(m_changes, changes);
    ASSERT_EQ(polls().size(), 4);
    // The first poll has no message to go by and asks since 08:00:00. The next three ask since
    // m1's own time with all its microseconds; a time cut to milliseconds would lie before m1 and
    // ask for it again.
    EXPECT_EQ(polls()[0].query.queryItemValue("since"), "2026-03-01T08:00:00.000Z");
    for (qsizetype i = 1; i < polls().size(); ++i)
        EXPECT_EQ(polls()[i].query.queryItemValue("since"), "2026-03-01T08:01:00.250123Z");
    // Of the refused and the unreadable answer, just the unreadable one writes a line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[TicketDetailNotifier] poll error: ")) << lines[0].toStdString();
    EXPECT_EQ(ids(), QStringList{"m1"});
}

// The server's answer to a send and the poll can both deliver the same message, in either order.
// Messages are matched so that m1 appears once, and the reply r1 that came in with the poll is not
// lost when the send completes.
TEST_F(TicketStateTest, ASentMessageThatAPollAlsoReturnsShowsOnceAndOverlapsKeepBoth)
{
    serveTicket(ticketJson());
    // Held back 300 ms so that the poll started meanwhile finishes before the send does.
    m_backend.route("POST", api("/tickets/t1/messages"),
                    FakeReply::json(201, text(messageJson("m1", "2026-03-01T08:01:00.000Z"))).after(300ms));
    m_backend.route("GET", api("/tickets/t1/messages/poll"), [](const RecordedRequest &) {
        return FakeReply::json(200, text(Json::array({TicketBackendTest::messageJson("m1", "2026-03-01T08:01:00.000Z"),
                                                      TicketBackendTest::messageJson("r1", "2026-03-01T08:01:01.000Z", "ADMIN")})));
    });
    const ProviderSubscription watching = open();
    loaded();
    auto sending = notifier().sendMessage("hi", std::nullopt);
    // The poll must not start until the message has reached the server, or the two requests would
    // not overlap.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_backend.requestsTo("POST", api("/tickets/t1/messages")).isEmpty(); }, 5000));
    tickAndWait();  // the poll ends first, with the sent message and a reply
    runTask(std::move(sending));
    EXPECT_EQ(ids(), (QStringList{"m1", "r1"}));
    // The handler ignores the since time and returns both messages again, and still nothing is
    // added.
    tickAndWait();
    EXPECT_EQ(ids(), (QStringList{"m1", "r1"}));
}

// Resuming twice in a row must not leave two timers, and a single pause must stop all polling. The
// second round shows that this holds after a restart as well.
TEST_F(TicketStateTest, PausingAndResumingLeavesOneTimer)
{
    serveTicket(ticketJson());
    const ProviderSubscription watching = open();
    loaded();
    for (int round = 0; round < 2; ++round) {
        notifier().pausePolling();
        EXPECT_EQ(m_timers.running(), 0);
        notifier().resumePolling();
        notifier().resumePolling();
        EXPECT_EQ(m_timers.running(), 1);
    }
}

TEST_F(TicketStateTest, RecallReplacesTheMessageInPlaceOnlyWhenAccepted)
{
    serveTicket(ticketJson("t1", "OPEN", Json::array({messageJson("m1"), messageJson("m2"), messageJson("m3")})));
    const ProviderSubscription watching = open();
    loaded();
    // A copy to compare with, so that a refused recall can be shown to leave the whole ticket
    // equal.
    const Ticket before = *state().ticket;

    m_backend.route("POST", api("/tickets/t1/messages/m2/recall"), FakeReply::json(403, "{}"));
    EXPECT_FALSE(runTask(notifier().recallMessage("m2")));
    EXPECT_EQ(*state().ticket, before);

    m_backend.route("POST", api("/tickets/t1/messages/m2/recall"), FakeReply::json(201, "{}"));
    EXPECT_TRUE(runTask(notifier().recallMessage("m2")));
    // The recalled message keeps its place between its neighbours; it is emptied and marked, not
    // removed.
    EXPECT_EQ(ids(), (QStringList{"m1", "m2", "m3"}));
    const TicketMessage recalled = state().ticket->messages[1];
    EXPECT_TRUE(recalled.isRecalled());
    EXPECT_EQ(recalled.content, "");
    // The reply is "{}" and carries no time, so the time of deletion comes from the test's clock.
    EXPECT_EQ(recalled.deletedAt->instant(), m_clock.now());
    EXPECT_EQ(state().ticket->messages[0], before.messages[0]);

    // A lost connection is unlike a refusal: the recall throws instead of returning false, and the
    // message stays as it was.
    m_backend.route("POST", api("/tickets/t1/messages/m1/recall"), FakeReply::reset());
    const auto recall = [this]() -> QCoro::Task<void> { co_await notifier().recallMessage("m1"); };
    EXPECT_ANY_THROW(runTask(recall()));
    EXPECT_FALSE(state().ticket->messages[0].isRecalled());
}

TEST_F(TicketStateTest, ClosingStopsPollingAndAFailedCloseKeepsItAndRethrows)
{
    serveTicket(ticketJson());
    const ProviderSubscription watching = open();
    loaded();
    QStringList lines;
    const ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });

    // A failed close must leave the ticket open and its timer running, or replies would stop
    // arriving for a ticket that support still works on.
    m_backend.route("PATCH", api("/tickets/t1/close"), FakeReply::json(500, "{}"));
    EXPECT_THROW(runTask(notifier().closeTicket()), ServiceException);
    EXPECT_EQ(m_timers.running(), 1);
    EXPECT_EQ(state().ticket->status, TicketStatus::OPEN);
    ASSERT_EQ(lines.size(), 2);  // the service's and the notifier's
    EXPECT_EQ(lines[1], "[TicketDetailNotifier] closeTicket error: Exception: Failed to close ticket (500)");

    Json closed = ticketJson("t1", "CLOSED");
    // Present only in the reply, so finding it in the state shows that the returned ticket is
    // taken over and not just the status changed.
    closed["closedBy"] = "USER";
    m_backend.route("PATCH", api("/tickets/t1/close"), FakeReply::json(200, text(closed)));
    runTask(notifier().closeTicket());
    EXPECT_EQ(m_timers.running(), 0);
    EXPECT_EQ(state().ticket->status, TicketStatus::CLOSED);
    EXPECT_EQ(state().ticket->closedBy, ClosedBy::USER);
}

TEST_F(TicketStateTest, ALoadFailureIsTheStateAndADisposedNotifierNeverWrites)
{
    m_backend.route("GET", api("/tickets/t1"), FakeReply::json(404, "{}"));
    {
        const ProviderSubscription watching = open();
        loaded();
        EXPECT_EQ(state().error, "Exception: Failed to load ticket");
        EXPECT_EQ(state().ticket, std::nullopt);
    }
    // Lets the failed notifier be disposed, so that the next opening starts from nothing.
    flushMicrotasks();

    serveTicket(ticketJson());
    // Slow enough that the watcher below is gone before the ticket arrives.
    m_backend.route("GET", api("/tickets/t1"), FakeReply::json(200, text(ticketJson())).after(300ms));
    {
        const ProviderSubscription watching = open();
        EXPECT_TRUE(state().isLoading);
    }
    flushMicrotasks();
    // Longer than the 300 ms delay, so the late reply has had time to arrive. A disposed notifier
    // that acted on it would have started a timer for this polled ticket.
    QTest::qWait(500);
    EXPECT_EQ(m_timers.running(), 0);
    const ProviderSubscription again = open();
    EXPECT_TRUE(state().isLoading);  // a fresh notifier that loads again
    loaded();
    EXPECT_EQ(state().ticket->id, "t1");
}

TEST_F(TicketStateTest, TheListFetchesOnFirstUseAndThroughLoadingEveryTime)
{
    m_backend.route("GET", api("/tickets"), FakeReply::json(200, text(Json{{"tickets", Json::array({ticketJson()})}})));
    // Records each state as one word, or the number of tickets when there is a value, so the whole
    // sequence can be compared at once.
    QList<QString> seen;
    const ProviderSubscription watching = m_container.listen(
        ticketListProvider,
        [&seen](const auto &, const AsyncValue<QList<Ticket>> &next) {
            seen.append(next.isLoading() ? "loading" : next.hasError() ? "error" : QString::number(next.value().size()));
        },
        ListenStart::fireImmediately);
    // Listening alone sets off the first fetch: the immediate call gives "loading" and the answer
    // gives "1".
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
    m_backend.route("GET", api("/tickets"), FakeReply::reset());
    // The failure does not leave fetch() as an exception; it becomes the list's state, after
    // another "loading" although a value was already there.
    runTask(m_container.notifier(ticketListProvider).fetch());
    EXPECT_EQ(seen, (QList<QString>{"loading", "1", "loading", "error"}));
    EXPECT_EQ(m_backend.requestsTo("GET", api("/tickets")).first().target, "/api/v1/tickets?page=1&limit=20");
}

}  // namespace
