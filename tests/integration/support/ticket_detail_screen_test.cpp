/*
 * Runs the ticket detail view model against a fake backend through reading, replying, sending
 * images, recalling, diagnostics, closing and pausing. SetUp routes the replies before starting
 * the environment, and open() returns a screen whose first load has ended. Actions are awaited
 * with runTask, and their effects are read from the screen, the request log and the fakes. Polling
 * runs on manual timers, so a test counts the live ones and no refresh comes in between by itself.
 * Clock times are chosen around the two messages SetUp serves.
 */
#include "integration/support/ticket_screens_fixture.h"
#include "screens/tickets/ticket_detail_view_model.h"
#include "services/notification_service.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class TicketDetailScreenTest : public TicketScreensTest {
protected:
    void SetUp() override
    {
        // The notification service is one instance for the whole process, so a ticket id left by
        // an earlier test would carry over.
        NotificationService::instance().activeTicketId.reset();
        // The first message is the user's, from 22:12:00; the second is support's, 30 s later. The
        // recall test depends on both the senders and the times.
        serve(ticketJson("t1", "OPEN", Json::array({messageJson("m1", "2023-11-14T22:12:00Z"), messageJson("m2", "2023-11-14T22:12:30Z", "ADMIN")})));
        m_backend.route("POST", api("/tickets/t1/read"), FakeReply::json(200, "{}"));
        // The delay keeps a text send in flight, which gives the double Enter test its window.
        m_backend.route("POST", api("/tickets/t1/messages"), [](const RecordedRequest &) {
            return FakeReply::json(201, text(TicketBackendTest::messageJson("m3", "2023-11-14T22:13:00Z"))).after(100ms);
        });
        m_backend.route("POST", api("/tickets/t1/messages/images"),
                        FakeReply::json(201, text(messageJson("img", "2023-11-14T22:13:00Z"))));
        start();
    }

    // Replaces the reply for later reads; a screen already open keeps what it has loaded.
    void serve(const Json &ticket) { m_backend.route("GET", api("/tickets/t1"), FakeReply::json(200, text(ticket))); }

    // The picker and the ticket id are set before start. The wait is for loading to end, not for
    // success: a ticket without a route, such as "t2", also gets through here.
    std::unique_ptr<TicketDetailViewModel> open(const QString &id = QStringLiteral("t1"))
    {
        auto screen = std::make_unique<TicketDetailViewModel>();
        screen->setImagePicker(&m_picker);
        screen->setTicketId(id);
        screen->start(context());
        EXPECT_TRUE(eventually([&] { return !screen->isLoading(); }));
        return screen;
    }

    QList<RecordedRequest> sends() const { return m_backend.requestsTo("POST", api("/tickets/t1/messages")); }
    QList<RecordedRequest> imageSends() const { return m_backend.requestsTo("POST", api("/tickets/t1/messages/images")); }
};

TEST_F(TicketDetailScreenTest, OpeningReportsReadThenReadsTheUserAndNamesTheTicketOnScreen)
{
    // The ids "t1" and "t12" share a prefix, so clearing the shown keys of t1 must match up to the
    // colon or it would drop the other ticket's key too.
    NotificationService::instance().shownKeys = {"t1:1", "t12:1"};
    int scrolls = 0;
    // Built by hand because open() returns after the load, too late to connect to the first scroll
    // or to see the title it has before the ticket arrives.
    auto screen = std::make_unique<TicketDetailViewModel>();
    QObject::connect(screen.get(), &TicketDetailViewModel::scrollToBottomRequested, [&scrolls] { ++scrolls; });
    screen->setTicketId("t1");
    screen->start(context());
    // The id is set within start(), before any reply, while the title is still the general one.
    EXPECT_EQ(NotificationService::instance().activeTicketId, "t1");
    EXPECT_EQ(screen->title(), "Ticket");
    // The read is reported first; the user is read again after it.
    const auto meAfterRead = [this] {
        // Walks the log in order and counts a user read only once the read report has been seen,
        // so an earlier "/users/me" request does not satisfy it.
        bool read = false;
        for (const RecordedRequest &request : m_backend.requests()) {
            read = read || request.path == api("/tickets/t1/read");
            if (read && request.path == api("/users/me"))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(eventually(meAfterRead));
    // The key of t12 survives; that of t1 is gone once the ticket is open.
    EXPECT_EQ(NotificationService::instance().shownKeys, QSet<QString>{"t12:1"});
    ASSERT_TRUE(eventually([&] { return screen->hasTicket(); }));
    EXPECT_EQ(screen->title(), "#42");
    EXPECT_EQ(screen->statusText(), "Open");
    EXPECT_EQ(screen->messages().size(), 2);
    EXPECT_EQ(scrolls, 1);  // the first arrival scrolls to the newest message

    // A second detail screen above takes the name; closing it leaves none.
    auto upper = open("t2");
    EXPECT_EQ(NotificationService::instance().activeTicketId, "t2");
    upper.reset();
    // The first screen is still open, yet its id is not put back.
    EXPECT_EQ(NotificationService::instance().activeTicketId, std::nullopt);
    screen.reset();
    EXPECT_EQ(NotificationService::instance().activeTicketId, std::nullopt);
}

TEST_F(TicketDetailScreenTest, EnterTwiceWhileSendingSendsOnceAndBlankTextSendsNothing)
{
    const auto screen = open();
    // Blank after trimming and without images, so there is nothing to send and the sending flag
    // does not stay on.
    screen->setMessageText("   ");
    runTask(screen->sent());
    EXPECT_FALSE(screen->sending());
    EXPECT_TRUE(sends().isEmpty());

    screen->setMessageText(" hello ");
    // Runs up to the pending request and then hands control back, so the flag is already on.
    auto first = screen->sent();
    EXPECT_TRUE(screen->sending());
    // This second call ends while the first still waits. The text is still in the field then, so
    // it is the sending flag that prevents a duplicate.
    runTask(screen->sent());
    runTask(std::move(first));
    ASSERT_EQ(sends().size(), 1);
    // The text is trimmed, and without a quote the replyToId key is absent.
    EXPECT_EQ(sends()[0].body, R"({"content":"hello"})");
    EXPECT_EQ(screen->messageText(), "");
    EXPECT_FALSE(screen->sending());
    // The two messages served plus the one from the reply, added without reading the ticket again.
    EXPECT_EQ(screen->messages().size(), 3);
}

TEST_F(TicketDetailScreenTest, AQuoteGoesWithTextButNotWithImages)
{
    const auto screen = open();
    screen->reply("m2");
    EXPECT_TRUE(screen->hasReply());
    EXPECT_EQ(screen->replyText(), "hello");
    screen->setMessageText("re");
    runTask(screen->sent());
    EXPECT_EQ(sends().last().body, R"({"content":"re","replyToId":"m2"})");
    // A quote belongs to one message and is cleared once that is sent.
    EXPECT_FALSE(screen->hasReply());

    // Quoted again, this time with an image pending. The quote is cleared by the send although it
    // was not part of it.
    screen->reply("m2");
    m_picker.choices = {{file("a.png", png())}};
    runTask(screen->imagesPicked());
    screen->setMessageText("");
    // With an image pending, empty text is no obstacle.
    runTask(screen->sent());
    ASSERT_EQ(imageSends().size(), 1);
    EXPECT_EQ(imageSends()[0].multipartParts().size(), 1);  // no text part, no quote
    EXPECT_FALSE(screen->hasReply());
    EXPECT_TRUE(screen->pendingImages().isEmpty());
}

TEST_F(TicketDetailScreenTest, PickingKeepsTheFirstThreeAndACancelKeepsTheSelection)
{
    const auto screen = open();
    const QStringList five = {file("1.png", png()), file("2.png", png()), file("3.png", png()), file("4.png", png()),
                              file("5.png", png())};
    // Each pick takes the next entry: five files, then one, then none, which stands for a
    // cancelled picker.
    m_picker.choices = {five, {five[4]}, {}};
    runTask(screen->imagesPicked());
    EXPECT_EQ(screen->pendingImages(), five.mid(0, 3));
    runTask(screen->imagesPicked());
    // A new pick replaces the selection; adding to it would have left the first three in place.
    EXPECT_EQ(screen->pendingImages(), QStringList{five[4]});
    runTask(screen->imagesPicked());
    EXPECT_EQ(screen->pendingImages(), QStringList{five[4]});
    screen->removePendingImage(0);
    EXPECT_TRUE(screen->pendingImages().isEmpty());
}

TEST_F(TicketDetailScreenTest, ImagesThatCannotGoStayPendingWithTheReason)
{
    const auto screen = open();
    // One byte over the limit, the smallest size that is refused.
    const QStringList big = {file("big.png", png(TicketService::maxImageBytes + 1))};
    // One bad file holds back the whole message, including the valid image beside it.
    const QStringList notAnImage = {file("a.png", png()), file("notes.txt", "plain words\n")};
    for (const QStringList &chosen : {big, notAnImage}) {
        m_picker.choices = {chosen};
        runTask(screen->imagesPicked());
        screen->setMessageText("see");
        runTask(screen->sent());
        // Images and text both stay, so the user can change the selection and send again without
        // retyping.
        EXPECT_EQ(screen->pendingImages(), chosen);
        EXPECT_EQ(screen->messageText(), "see");
    }
    EXPECT_EQ(m_snacks.texts(), (QStringList{"Failed to send: Exception: image_too_large",
                                         "Failed to send: Exception: Not an image: notes.txt"}));
    // The files are checked before any request is made, so no part of the message reaches the
    // backend.
    EXPECT_TRUE(imageSends().isEmpty());
}

TEST_F(TicketDetailScreenTest, RecallOffersAndOutcomes)
{
    m_clock.set(IsoTime::parse(u"2023-11-14T22:13:59Z")->instant());  // m1 is 119 s old
    const auto screen = open();
    EXPECT_TRUE(screen->messages()[0].toMap()["canRecall"].toBool());
    // At 89 s this message is younger than the first, but it came from support, so the user is not
    // offered a recall.
    EXPECT_FALSE(screen->messages()[1].toMap()["canRecall"].toBool());

    // A 403 means the backend judged the message too old: an expected outcome, shown in a neutral
    // tone. The dropped connection after it is a real failure and gets the danger tone.
    m_backend.route("POST", api("/tickets/t1/messages/m1/recall"), FakeReply::json(403, "{}"));
    runTask(screen->recalled("m1"));
    m_backend.route("POST", api("/tickets/t1/messages/m1/recall"), FakeReply::reset());
    runTask(screen->recalled("m1"));
    ASSERT_EQ(m_snacks.shown.size(), 2);
    EXPECT_EQ(m_snacks.shown[0].text, "Couldn't recall — the time window has passed");
    EXPECT_EQ(m_snacks.shown[0].tone, SnackTone::neutral);
    EXPECT_TRUE(m_snacks.shown[1].text.startsWith("Failed to recall: ")) << m_snacks.shown[1].text.toStdString();
    EXPECT_EQ(m_snacks.shown[1].tone, SnackTone::danger);
    // This field holds the kind of content, not the message text. After two failed recalls it is
    // unchanged.
    EXPECT_EQ(screen->messages()[0].toMap()["content"], "text");

    m_backend.route("POST", api("/tickets/t1/messages/m1/recall"), FakeReply::json(200, "{}"));
    runTask(screen->recalled("m1"));
    // The reply is an empty object and the served ticket still holds the old message, so the
    // change is made on this side.
    EXPECT_EQ(screen->messages()[0].toMap()["content"], "recalled");
    // A recalled message can no longer be quoted.
    EXPECT_FALSE(screen->messages()[0].toMap()["canReply"].toBool());

    m_clock.set(IsoTime::parse(u"2023-11-14T22:14:00Z")->instant());  // 120 s
    const auto later = open();
    EXPECT_FALSE(later->messages()[0].toMap()["canRecall"].toBool());
}

TEST_F(TicketDetailScreenTest, AClosedTicketShowsItsFooterAndNothingToWriteWith)
{
    // The footer depends on who closed the ticket; null stands for a close that was not the
    // user's.
    for (const auto &[closedBy, footer] : {std::pair<Json, const char *>{"USER", "You closed this ticket."},
                                           {nullptr, "This ticket was closed by support."}}) {
        flushMicrotasks();  // the previous screen's ticket state goes with it
        Json closed = ticketJson("t1", "CLOSED");
        closed["closedBy"] = closedBy;
        // A request for diagnostics is still on record, but a closed ticket does not show the
        // banner for it.
        closed["diagnosticRequestedAt"] = "2023-11-14T22:00:00Z";
        serve(closed);
        const auto screen = open();
        EXPECT_TRUE(screen->isClosed());
        EXPECT_EQ(screen->closedText(), footer);
        EXPECT_FALSE(screen->showDiagnosticBanner());
        // A closed ticket is not polled, so opening it starts no timer.
        EXPECT_EQ(m_timers.running(), 0);
    }
}

TEST_F(TicketDetailScreenTest, TheDiagnosticBannerGoesOnceABundleIsSent)
{
    Json requested = ticketJson("t1", "IN_PROGRESS");
    requested["diagnosticRequestedAt"] = "2023-11-14T22:00:00Z";
    serve(requested);
    auto screen = open();
    EXPECT_TRUE(screen->showDiagnosticBanner());

    // A failed upload keeps both the banner and the bundle file, so nothing is lost before the
    // next try.
    m_diagnostics->failUpload = true;
    runTask(screen->diagnosticSendDone());
    EXPECT_EQ(m_snacks.texts(), QStringList{"Failed to send diagnostic: upload refused"});
    EXPECT_TRUE(screen->showDiagnosticBanner());
    EXPECT_TRUE(QFile::exists(m_diagnostics->uploads[0].bundlePath));

    // The second try builds a new bundle, recorded at index 1, and that file is deleted after the
    // upload.
    m_diagnostics->failUpload = false;
    runTask(screen->diagnosticSendDone());
    EXPECT_TRUE(screen->diagnosticSent());
    EXPECT_FALSE(screen->showDiagnosticBanner());
    EXPECT_FALSE(QFile::exists(m_diagnostics->uploads[1].bundlePath));
    // The sent bundle appears in the conversation as a message of its own kind.
    EXPECT_EQ(screen->messages().last().toMap()["content"], "diagnostic");
    EXPECT_EQ(m_diagnostics->builtFor, "free");

    // That a bundle was sent is remembered with the screen's state. The flush lets that state go,
    // so the next screen starts from the ticket as served.
    screen.reset();
    flushMicrotasks();
    EXPECT_TRUE(open()->showDiagnosticBanner());  // the backend still asks
}

TEST_F(TicketDetailScreenTest, ClosingAsksFirstThenStopsPollingAndRefreshesTheList)
{
    // Closing reads the ticket list again, and this gives that request an answer.
    m_backend.route("GET", api("/tickets"), FakeReply::json(200, text(Json{{"tickets", Json::array()}})));
    const auto screen = open();
    EXPECT_EQ(m_timers.running(), 1);
    // An empty answer is a dialog dismissed without a choice, which counts as a no.
    m_dialogs.answers = {QVariant()};
    runTask(screen->closeConfirmed());
    EXPECT_TRUE(m_backend.requestsTo("PATCH", api("/tickets/t1/close")).isEmpty());
    EXPECT_EQ(m_dialogs.requests[0].properties["destructive"], true);

    // The failed close is reported with its status, and the ticket stays open on screen.
    m_backend.route("PATCH", api("/tickets/t1/close"), FakeReply::json(500, "{}"));
    m_dialogs.answers = {QVariant(true)};
    runTask(screen->closeConfirmed());
    EXPECT_EQ(m_snacks.texts(), QStringList{"Failed to close: Exception: Failed to close ticket (500)"});
    EXPECT_FALSE(screen->isClosed());

    Json closed = ticketJson("t1", "CLOSED");
    closed["closedBy"] = "USER";
    // The reply carries the closed ticket. The ticket route still serves it as open, so the new
    // state comes from here and not from another read.
    m_backend.route("PATCH", api("/tickets/t1/close"), FakeReply::json(200, text(closed)));
    m_dialogs.answers = {QVariant(true)};
    runTask(screen->closeConfirmed());
    EXPECT_TRUE(screen->isClosed());
    EXPECT_EQ(m_timers.running(), 0);
    // The list refresh is not part of the awaited close, so it may arrive a little later.
    EXPECT_TRUE(eventually([&] { return !m_backend.requestsTo("GET", api("/tickets")).isEmpty(); }));
}

TEST_F(TicketDetailScreenTest, PausingStopsPollingAndResumingRestartsItForWorkedOnTickets)
{
    const auto screen = open();
    // No poll should run while the app is in the background, so the timer is dropped, not just
    // ignored.
    m_lifecycle->set(AppLifecycleState::paused);
    EXPECT_EQ(m_timers.running(), 0);
    m_lifecycle->set(AppLifecycleState::inactive);
    EXPECT_EQ(m_timers.running(), 0) << "other states change nothing";
    m_lifecycle->set(AppLifecycleState::resumed);
    // Exactly one timer: resuming must not add a second beside one already running.
    EXPECT_EQ(m_timers.running(), 1);

    // A resolved ticket is not closed, but it is not polled either.
    Json resolved = ticketJson("t3", "RESOLVED");
    m_backend.route("GET", api("/tickets/t3"), FakeReply::json(200, text(resolved)));
    const auto other = open("t3");
    EXPECT_FALSE(other->isClosed());  // still offers the close and the composer
    // Both screens hear the change. The pause stops the timer of t1, and the resume brings back
    // that one alone.
    m_lifecycle->set(AppLifecycleState::paused);
    m_lifecycle->set(AppLifecycleState::resumed);
    EXPECT_EQ(m_timers.running(), 1);  // only the first ticket's
}

}  // namespace
