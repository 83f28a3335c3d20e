/*
 * Drives startTicketCreation and the ticket list view model against a fake backend, then looks at
 * the page stack, the dialogs asked for and the requests recorded. SetUp starts the signed-in
 * scope; a test then routes GET /tickets, since both the check for an active ticket and the list
 * read that one endpoint. The two are told apart by the query: the check asks with limit=1 and the
 * list with limit=20. Most steps finish asynchronously, so a test either runs a task to its end or
 * waits for a condition.
 */
#include "integration/support/ticket_screens_fixture.h"
#include "screens/tickets/ticket_entry.h"
#include "screens/tickets/ticket_list_view_model.h"
#include "screens/tickets/ticket_routes.h"
#include "support/qstring_printer.h"
#include "support/scoped_time_zone.h"
#include "utils/spawn_detached.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

Ticket withStatus(const char *id, TicketStatus status)
{
    Ticket ticket;
    ticket.id = id;
    ticket.status = status;
    return ticket;
}

TEST(TicketEntry, TheActiveTicketIsTheFirstThatIsNotClosed)
{
    using enum TicketStatus;
    // RESOLVED still counts as active, and position decides: "b" wins over the OPEN "c" because it
    // comes first.
    EXPECT_EQ(activeTicket({withStatus("a", CLOSED), withStatus("b", RESOLVED), withStatus("c", OPEN)})->id, "b");
    EXPECT_EQ(activeTicket({withStatus("a", CLOSED), withStatus("b", IN_PROGRESS)})->id, "b");
    EXPECT_EQ(activeTicket({}), std::nullopt);
    EXPECT_EQ(activeTicket({withStatus("a", CLOSED), withStatus("b", CLOSED)}), std::nullopt);
}

class TicketEntryTest : public TicketScreensTest {
protected:
    void SetUp() override { start(); }

    // Answers with at most `limit` tickets from the front, so a request with limit=1 sees just the
    // first one given. A query without a limit reads as 0 and gets an empty page.
    void serveNewest(const Json &tickets)
    {
        // The tickets are captured by value because the handler runs long after this method has
        // returned.
        m_backend.route("GET", api("/tickets"), [tickets](const RecordedRequest &request) {
            const int limit = request.query.queryItemValue("limit").toInt();
            Json page = Json::array();
            for (int i = 0; i < limit && i < int(tickets.size()); ++i)
                page.push_back(tickets[size_t(i)]);
            return FakeReply::json(200, text(Json{{"tickets", page}}));
        });
    }
    // Counts the list's own requests by their limit of 20; the check for an active ticket asks for
    // 1 and is left out.
    qsizetype listFetches() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : m_backend.requestsTo("GET", api("/tickets")))
            count += request.query.queryItemValue("limit") == "20";
        return count;
    }
    // The calling screen: alive while `screen` lives.
    TicketScreenHosts callingScreen()
    {
        TicketScreenHosts h = hosts();
        h.mounted = m_screen->token();
        return h;
    }

    // Resetting this stands for the screen going away while a task still holds its token.
    std::unique_ptr<AliveFlag> m_screen = std::make_unique<AliveFlag>();
};

TEST_F(TicketEntryTest, WithoutAnActiveTicketTheCreatePageOpensAndTheListIsFetchedOnceItHasGone)
{
    // Only the newest ticket is looked at: a closed one hides the open one behind it.
    serveNewest(Json::array({ticketJson("t9", "CLOSED"), ticketJson("t8", "OPEN")}));
    const Completer<void> done;
    // The hosts and the completer are parameters, not captures: a coroutine copies its parameters
    // into its own frame, while captures would stay in this temporary lambda, which is gone after
    // the statement.
    spawnDetached([](TicketScreenHosts hosts, Completer<void> done) -> QCoro::Task<void> {
        co_await startTicketCreation(hosts);
        done.complete();
    }(callingScreen(), done));
    ASSERT_TRUE(eventually([&] { return m_navigator.stack.size() == 1; }));
    EXPECT_EQ(m_navigator.stack[0].page.fileName(), "CreateTicketScreen.qml");
    EXPECT_TRUE(m_navigator.stack[0].properties.isEmpty());
    EXPECT_EQ(m_backend.requestsTo("GET", api("/tickets")).first().target, "/api/v1/tickets?page=1&limit=1");
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    // The page is still on the stack, so startTicketCreation has not returned yet.
    EXPECT_FALSE(done.isCompleted());

    // A created ticket replaces the create page; that ends the wait.
    m_navigator.replace(ticketDetailRoute("t10"));
    runTask(done.future());
    EXPECT_TRUE(eventually([&] { return listFetches() == 1; }));
}

TEST_F(TicketEntryTest, AFailedCheckCountsAsNoActiveTicket)
{
    m_backend.route("GET", api("/tickets"), FakeReply::reset());
    // Left detached because the call goes on waiting for the create page to go, which does not
    // happen in this test.
    spawnDetached(startTicketCreation(callingScreen()));
    ASSERT_TRUE(eventually([&] { return m_navigator.stack.size() == 1; }));
    EXPECT_EQ(m_navigator.stack[0].page.fileName(), "CreateTicketScreen.qml");
}

TEST_F(TicketEntryTest, AnActiveTicketIsOfferedAndOnlyViewingItOpensIt)
{
    serveNewest(Json::array({ticketJson("t7", "RESOLVED")}));
    // A refusal and a dialog that gives no answer at all must both leave the stack empty.
    for (const QVariant &answer : {QVariant(false), QVariant()}) {
        m_dialogs.answers = {answer};
        runTask(startTicketCreation(callingScreen()));
        EXPECT_TRUE(m_navigator.stack.isEmpty());
    }
    // One dialog for each of the two rounds; the check also guards the indexing below.
    ASSERT_EQ(m_dialogs.requests.size(), 2);
    EXPECT_EQ(m_dialogs.requests[0].properties["title"], "Active Ticket Exists");
    EXPECT_EQ(m_dialogs.requests[0].properties["message"],
              "You already have open ticket #42.\nView it or close it before submitting a new one.");
    EXPECT_EQ(m_dialogs.requests[0].properties["confirmLabel"], "View Ticket");
    EXPECT_EQ(m_dialogs.requests[0].properties["cancelLabel"], "Cancel");

    m_dialogs.answers = {QVariant(true)};
    const Completer<void> done;
    spawnDetached([](TicketScreenHosts hosts, Completer<void> done) -> QCoro::Task<void> {
        co_await startTicketCreation(hosts);
        done.complete();
    }(callingScreen(), done));
    ASSERT_TRUE(eventually([&] { return m_navigator.stack.size() == 1; }));
    EXPECT_EQ(m_navigator.stack[0].properties["ticketId"], "t7");
    m_navigator.pop();
    runTask(done.future());
    // Viewing the ticket refreshes the list too, once the detail page has been popped.
    EXPECT_TRUE(eventually([&] { return listFetches() == 1; }));
}

TEST_F(TicketEntryTest, AScreenThatHasGoneOpensNothingAndFetchesNothing)
{
    // The reply is held back 200 ms so that the screen is already gone when it arrives, and it
    // names an open ticket, which would otherwise bring up the dialog.
    m_backend.route("GET", api("/tickets"),
                    FakeReply::json(200, text(Json{{"tickets", Json::array({ticketJson("t7", "OPEN")})}}))
                        .after(std::chrono::milliseconds(200)));
    // A QCoro task starts running at the call, so the check is under way before the screen is
    // reset.
    auto pending = startTicketCreation(callingScreen());
    m_screen.reset();
    runTask(std::move(pending));
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_TRUE(m_navigator.stack.isEmpty());
    EXPECT_EQ(listFetches(), 0);
}

// Adds nothing to the fixture; it gives the list's tests a suite name of their own.
class TicketListScreenTest : public TicketEntryTest {};

TEST_F(TicketListScreenTest, RowsShowNumberStatusUnreadAndTheLocalDate)
{
    // The sign in a POSIX zone name is reversed, so "UTC-6" is six hours ahead of UTC: 20:00 on 31
    // December becomes 02:00 on 1 January, and the row must show 2026-01-01.
    const ScopedTimeZone sixHoursAhead("UTC-6");
    Json unread = ticketJson("t1", "IN_PROGRESS");
    unread["hasUnread"] = true;
    unread["createdAt"] = "2025-12-31T20:00:00Z";
    serveNewest(Json::array({unread, ticketJson("t2", "CLOSED")}));
    TicketListViewModel list;
    list.start(context());
    EXPECT_EQ(list.phase(), "loading");
    ASSERT_TRUE(eventually([&] { return list.phase() == "list"; }));
    ASSERT_EQ(list.tickets().size(), 2);
    const QVariantMap first = list.tickets()[0].toMap();
    EXPECT_EQ(first["number"], "#42");
    EXPECT_EQ(first["status"], "In Progress");
    EXPECT_EQ(first["tone"], "warning");
    EXPECT_EQ(first["unread"], true);
    EXPECT_EQ(first["date"], "2026-01-01");
    EXPECT_EQ(list.tickets()[1].toMap()["tone"], "muted");

    // Opening a ticket and coming back keeps the list as it was.
    list.openTicket("t1");
    m_navigator.pop();
    EXPECT_EQ(listFetches(), 1);

    // From here the list already holds rows; a refresh still goes back to "loading" and a failure
    // then shows as "error" instead of the old rows.
    m_backend.route("GET", api("/tickets"), FakeReply::reset());
    list.refresh();
    EXPECT_EQ(list.phase(), "loading");
    ASSERT_TRUE(eventually([&] { return list.phase() == "error"; }));
    // A refresh also leads out of the error, and a page without tickets has its own phase.
    serveNewest(Json::array());
    list.refresh();
    ASSERT_TRUE(eventually([&] { return list.phase() == "empty"; }));
}

}  // namespace
