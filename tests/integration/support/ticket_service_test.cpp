/*
 * Pins down what TicketService puts on the wire and what it makes of the answers, against a fake
 * backend that records requests. A test sets a route or a fallback, runs a call to its end and
 * then compares the outcome or the recorded request; setting a route again replaces the earlier
 * answer. outcomeOf turns a result or an exception into one text, which lets a table of cases
 * cover both. The upload fixture builds on the same helper and adds a route that accepts images.
 */
#include "integration/support/ticket_backend_fixture.h"
#include "models/active_ticket_exception.h"
#include "services/auth_expired_exception.h"
#include "support/qstring_printer.h"
#include "support/scoped_time_zone.h"
#include "utils/debug_line.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"
#include "utils/service_exception.h"

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// What an operation came to, as one comparable text.
std::string outcomeOf(const std::function<QCoro::Task<std::string>()> &call)
{
    // Handlers are tried in order, and ActiveTicketException comes first because its text needs
    // the ticket's id and number. An exception that no handler here matches passes through and
    // fails the test.
    try {
        return runTask(call());
    } catch (const ActiveTicketException &error) {
        return "active " + error.ticketId().toStdString() + " #" + std::to_string(error.ticketNumber());
    } catch (const ServiceException &error) {
        return error.what();
    } catch (const JsonFormatError &) {
        return "format error";
    } catch (const JsonTypeError &) {
        return "type error";
    }
}

class TicketServiceTest : public TicketBackendTest {
protected:
    // Sets the title and description alone; the other fields keep their defaults.
    CreateTicketRequest request() const
    {
        CreateTicketRequest request;
        request.title = "No connection";
        request.description = "Since Monday";
        return request;
    }

    std::shared_ptr<TicketService> tickets() const { return m_tickets; }
};

// Runs each case of a table as one request and compares what the call came to. The rows fix which
// statuses count as success, and which failures are thrown and which turn into an empty or false
// result.
TEST_F(TicketServiceTest, EachCallAcceptsOnlyItsSuccessStatuses)
{
    const QByteArray ticket = text(ticketJson());
    const QByteArray message = text(messageJson("m1"));
    using Call = std::function<QCoro::Task<std::string>()>;
    // A lambda coroutine reads its captures from the closure and not from its own frame. The Call
    // objects last to the end of the test and outcomeOf runs each task to completion, so the
    // captured service stays valid throughout.
    const auto service = tickets();
    const Call fetchTickets = [service]() -> QCoro::Task<std::string> {
        co_return std::to_string((co_await service->fetchTickets()).size()) + " tickets";
    };
    const Call fetchTicket = [service]() -> QCoro::Task<std::string> {
        co_return "ticket " + (co_await service->fetchTicket("t1")).id.toStdString();
    };
    const Call create = [service, request = request()]() -> QCoro::Task<std::string> {
        co_return "created " + (co_await service->createTicket(request)).id.toStdString();
    };
    const Call send = [service]() -> QCoro::Task<std::string> {
        co_return "sent " + (co_await service->sendMessage("t1", "hi", std::nullopt)).id.toStdString();
    };
    const Call poll = [service]() -> QCoro::Task<std::string> {
        co_return std::to_string((co_await service->pollMessages("t1", IsoTime())).size()) + " polled";
    };
    const Call recall = [service]() -> QCoro::Task<std::string> {
        // A refusal is a result here, not an exception, so both outcomes need a word of their own.
        co_return (co_await service->recallMessage("t1", "m1")) ? "recalled" : "refused";
    };
    const Call close = [service]() -> QCoro::Task<std::string> {
        co_return "closed " + (co_await service->closeTicket("t1")).id.toStdString();
    };
    struct Row {
        const char *name;
        QByteArray method;
        const char *path;
        int status;
        QByteArray body;
        Call call;
        std::string outcome;
    };
    const QByteArray list = text(Json{{"tickets", Json::array({ticketJson(), ticketJson("t2")})}});
    const QByteArray polled = text(Json::array({messageJson("m2")}));
    // The rules differ from call to call. Loading one ticket takes 200 but not 201, creating and
    // sending take 201 but not 200, and recalling and closing take both. A list answered with 500
    // is simply empty, yet a 200 without "tickets" is a type error. A failed create reads the
    // body: 409 names the ticket already open, a message becomes the error text, a message that is
    // a list appears as its JSON, and a body that is not JSON ends as a format error.
    const std::vector<Row> rows = {
        {"list 200", "GET", "/tickets", 200, list, fetchTickets, "2 tickets"},
        {"list 500", "GET", "/tickets", 500, "oops", fetchTickets, "0 tickets"},
        {"list without tickets", "GET", "/tickets", 200, "{}", fetchTickets, "type error"},
        {"ticket 200", "GET", "/tickets/t1", 200, ticket, fetchTicket, "ticket t1"},
        {"ticket 201", "GET", "/tickets/t1", 201, ticket, fetchTicket, "Exception: Failed to load ticket"},
        {"create 201", "POST", "/tickets", 201, ticket, create, "created t1"},
        {"create 200", "POST", "/tickets", 200, ticket, create, "Exception: Failed to create ticket"},
        {"create 409", "POST", "/tickets", 409, R"({"ticket":{"id":"t1","ticketNumber":42,"status":"OPEN"}})", create,
         "active t1 #42"},
        {"create 400 message", "POST", "/tickets", 400, R"({"message":"Title too long"})", create,
         "Exception: Title too long"},
        {"create 400 list message", "POST", "/tickets", 400, R"({"message":["a","b"]})", create,
         R"(Exception: ["a","b"])"},
        {"create 400 empty", "POST", "/tickets", 400, "{}", create, "Exception: Failed to create ticket"},
        {"create 502 not JSON", "POST", "/tickets", 502, "<html>", create, "format error"},
        {"send 201", "POST", "/tickets/t1/messages", 201, message, send, "sent m1"},
        {"send 200", "POST", "/tickets/t1/messages", 200, message, send, "Exception: Failed to send message (200)"},
        {"poll 200", "GET", "/tickets/t1/messages/poll", 200, polled, poll, "1 polled"},
        {"poll 304", "GET", "/tickets/t1/messages/poll", 304, "", poll, "0 polled"},
        {"poll 500", "GET", "/tickets/t1/messages/poll", 500, "{}", poll, "0 polled"},
        {"recall 200", "POST", "/tickets/t1/messages/m1/recall", 200, "{}", recall, "recalled"},
        {"recall 201", "POST", "/tickets/t1/messages/m1/recall", 201, "{}", recall, "recalled"},
        {"recall 403", "POST", "/tickets/t1/messages/m1/recall", 403, "{}", recall, "refused"},
        {"recall 409", "POST", "/tickets/t1/messages/m1/recall", 409, "{}", recall, "refused"},
        {"close 200", "PATCH", "/tickets/t1/close", 200, ticket, close, "closed t1"},
        {"close 201", "PATCH", "/tickets/t1/close", 201, ticket, close, "closed t1"},
        {"close 400", "PATCH", "/tickets/t1/close", 400, "{}", close, "Exception: Failed to close ticket (400)"},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, since all rows share the same expectation line.
        SCOPED_TRACE(row.name);
        // Several rows use the same method and path, so the route must be set again right before
        // the call.
        m_backend.route(row.method, api(row.path), FakeReply::json(row.status, row.body));
        EXPECT_EQ(outcomeOf(row.call), row.outcome);
    }
}

TEST_F(TicketServiceTest, RequestsCarryTheirBodiesAndQueries)
{
    // Everything is answered with 500 because only the requests matter here. The list and the
    // recall return normally on that status, while sending throws, hence the two kinds of call
    // below.
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(500, "{}"); });
    runTask(m_tickets->fetchTickets(1));
    runTask(m_tickets->recallMessage("t1", "m1"));
    // The optional is taken by value so that it lives in the coroutine's frame while the request
    // is under way.
    const auto send = [this](std::optional<QString> replyTo) -> QCoro::Task<void> {
        co_await m_tickets->sendMessage("t1", "hi", replyTo);
    };
    EXPECT_THROW(runTask(send(std::nullopt)), ServiceException);
    EXPECT_THROW(runTask(send("m0")), ServiceException);
    // Reads may be raced over both mirrors; writes go once.
    EXPECT_EQ(m_backend.requestsTo("GET", api("/tickets")).first().target, "/api/v1/tickets?page=1&limit=1");
    EXPECT_EQ(m_backend.requestsTo("POST", api("/tickets/t1/messages/m1/recall")).first().body, "{}");
    const QList<RecordedRequest> sent = m_backend.requestsTo("POST", api("/tickets/t1/messages"));
    // Exactly two requests for two calls: a send that fails with 500 is not repeated, which could
    // post the message twice.
    ASSERT_EQ(sent.size(), 2);
    // Without a reply target the key is left out altogether; it is not sent as null.
    EXPECT_EQ(sent[0].body, R"({"content":"hi"})");
    EXPECT_EQ(sent[1].body, R"({"content":"hi","replyToId":"m0"})");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer " + validToken().toUtf8());
}

// An id containing a slash, a question mark or a hash would otherwise change the path or start a
// query or fragment. With encoding, "a/b" stays one segment, "a%2Fb", and the dots in "../m?x" do
// no harm because the slash after them is encoded.
TEST_F(TicketServiceTest, IdsTravelAsOnePercentEncodedSegmentEach)
{
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(200, "{}"); });
    runTask(m_tickets->recallMessage("a/b", "../m?x"));
    runTask(m_tickets->markRead("t 1#"));
    ASSERT_EQ(m_backend.requests().size(), 2);
    EXPECT_EQ(m_backend.requests()[0].path, "/api/v1/tickets/a%2Fb/messages/..%2Fm%3Fx/recall");
    EXPECT_EQ(m_backend.requests()[1].path, "/api/v1/tickets/t%201%23/read");

    m_backend.clearRequests();
    // Percent-encoding cannot help with an id that is just "." or "..": dots are unreserved
    // characters, and such a segment is resolved as a step in the path. These ids are therefore
    // refused before a request is made.
    EXPECT_THROW(runTask(m_tickets->recallMessage("..", "m1")), ServiceException);
    EXPECT_THROW(runTask(m_tickets->recallMessage("t1", ".")), ServiceException);
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

// The same instant must be asked for whatever zone or precision the time was given in. At least
// three decimals are written, and six when the time has microseconds beyond the millisecond.
TEST_F(TicketServiceTest, PollAsksSinceTheUtcTimeWithMicrosecondsWhenThereAreAny)
{
    // Set before the rows are built, since the first one is a wall-clock time. Shanghai is eight
    // hours ahead, so 16:15:30 there is 08:15:30 UTC.
    const ScopedTimeZone shanghai("Asia/Shanghai");
    m_backend.setFallback([](const RecordedRequest &) { return FakeReply::json(200, "[]"); });
    struct Row {
        IsoTime since;
        QByteArray query;
    };
    // 250000 microseconds are whole milliseconds and give ".250"; 250123 needs all six digits;
    // 10:15:30 at +02:00 has no fraction and gives 08:15:30 with ".000".
    const std::vector<Row> rows = {
        {IsoTime::local({2026, 3, 1, 16, 15, 30, 250000}), "since=2026-03-01T08:15:30.250Z"},
        {*IsoTime::parse(u"2026-03-01T08:15:30.250123Z"), "since=2026-03-01T08:15:30.250123Z"},
        {*IsoTime::parse(u"2026-03-01T10:15:30+02:00"), "since=2026-03-01T08:15:30.000Z"},
    };
    for (const Row &row : rows) {
        // Cleared for each row so that the first recorded request belongs to this row.
        m_backend.clearRequests();
        EXPECT_TRUE(runTask(m_tickets->pollMessages("t1", row.since)).isEmpty());
        ASSERT_EQ(m_backend.requests().size(), 1);
        EXPECT_EQ(m_backend.requests()[0].target, "/api/v1/tickets/t1/messages/poll?" + row.query);
    }
}

// Covers three ways to fail: an error status, a dropped connection and missing tokens.
TEST_F(TicketServiceTest, MarkReadSwallowsEveryFailure)
{
    m_backend.route("POST", api("/tickets/t1/read"), FakeReply::json(500, "{}"));
    EXPECT_NO_THROW(runTask(m_tickets->markRead("t1")));
    m_backend.route("POST", api("/tickets/t1/read"), FakeReply::reset());
    EXPECT_NO_THROW(runTask(m_tickets->markRead("t1")));
    // With both tokens gone the call fails for want of a sign-in. The fetch at the end proves that
    // this state does raise AuthExpiredException elsewhere, so markRead really had something to
    // swallow.
    runTask(m_store->remove(auth_store_keys::accessToken));
    runTask(m_store->remove(auth_store_keys::refreshToken));
    EXPECT_NO_THROW(runTask(m_tickets->markRead("t1")));
    const auto fetch = [this]() -> QCoro::Task<void> { co_await m_tickets->fetchTickets(); };
    // Fetching the list turns a 500 into an empty list, but an expired sign-in must still reach
    // the caller.
    EXPECT_THROW(runTask(fetch()), AuthExpiredException);
}

class TicketImageUploadTest : public TicketServiceTest {
protected:
    void SetUp() override
    {
        // Accepts uploads by default; a test that wants a refusal sets the route again.
        // messageJson is called through its class because the handler captures nothing.
        m_backend.route("POST", api("/tickets/t1/messages/images"), [](const RecordedRequest &) {
            return FakeReply::json(201, text(TicketBackendTest::messageJson("m9")));
        });
    }

    // Sends to ticket "t1" and returns the outcome as text. The closure is held by outcomeOf's
    // parameter until the task has ended, so the captured content and paths outlast the upload.
    std::string upload(const QString &content, const QStringList &paths)
    {
        const auto service = m_tickets;
        return outcomeOf([service, content, paths]() -> QCoro::Task<std::string> {
            co_return "sent " + (co_await service->sendImages("t1", content, paths)).id.toStdString();
        });
    }

    QList<RecordedRequest> uploads() const { return m_backend.requestsTo("POST", api("/tickets/t1/messages/images")); }
};

TEST_F(TicketImageUploadTest, PartsGoToTheDefaultBaseWithOnlyTheBearerToken)
{
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946000101");
    // The names are chosen to mislead: one PNG is called .txt, and the JPEG has the longer .jpeg
    // extension.
    const QStringList paths = {file("a.png", png()), file("b.jpeg", jpeg + QByteArray(40, 'x')),
                               file("photo.txt", png(80))};
    EXPECT_EQ(upload("look", paths), "sent m9");
    ASSERT_EQ(uploads().size(), 1);
    // Copied, because uploads() returns a new list and a reference into it would be left dangling.
    const RecordedRequest sent = uploads()[0];
    // The port and the local address together show which server the upload reached: the default
    // base and no other.
    EXPECT_EQ(QUrl(m_defaultOrigin).port(), sent.localPort);
    EXPECT_EQ(sent.localAddress, QHostAddress(QStringLiteral("127.0.0.4")));
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + validToken().toUtf8());
    for (const char *appHeader : {"X-App-Version-Code", "X-App-Version-Name", "X-App-Platform", "X-App-Distribution-Channel"})
        EXPECT_TRUE(sent.header(appHeader).isEmpty()) << appHeader;

    const QList<FormPart> parts = sent.multipartParts();
    // One part for the text and one for each of the three files; the loop below relies on this
    // count.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].name, "content");
    EXPECT_EQ(parts[0].data, "look");
    struct Expected {
        const char *extension;
        const char *type;
    };
    // The type comes from the bytes: the PNG named .txt goes as a PNG.
    const std::vector<Expected> files = {{".png", "image/png"}, {".jpg", "image/jpeg"}, {".png", "image/png"}};
    for (size_t i = 0; i < files.size(); ++i) {
        // Part 0 is the text, so file i is found at part i + 1.
        const FormPart &part = parts[qsizetype(i) + 1];
        EXPECT_EQ(part.name, "images");
        EXPECT_EQ(part.contentType, files[i].type);
        // The extension follows the detected type and not the original name: "b.jpeg" is sent as
        // .jpg and "photo.txt" as .png.
        EXPECT_TRUE(part.fileName.endsWith(files[i].extension)) << part.fileName.toStdString();
        EXPECT_TRUE(part.fileName.startsWith("17")) << part.fileName.toStdString();
    }
    // The image bytes go out unchanged.
    EXPECT_EQ(parts[1].data, png());
}

TEST_F(TicketImageUploadTest, FilesAreCheckedBeforeAnythingIsSent)
{
    // The limit is inclusive: an image of exactly maxImageBytes is sent, and one byte more is
    // refused further down.
    EXPECT_EQ(upload("", {file("exact.png", png(TicketService::maxImageBytes))}), "sent m9");
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads()[0].multipartParts().size(), 1);  // no "content" part for empty content

    m_backend.clearRequests();
    // The bad file comes second on purpose. The first one is fine, yet nothing may be sent, so the
    // files have to be checked together before the request starts.
    EXPECT_EQ(upload("x", {file("ok.png", png()), file("big.png", png(TicketService::maxImageBytes + 1))}),
              "Exception: image_too_large");
    EXPECT_EQ(upload("x", {file("ok.png", png()), file("notes.txt", "just some text\n")}),
              "Exception: Not an image: notes.txt");
    // filePath only forms a path here; no file of that name is created, so reading it fails.
    EXPECT_EQ(upload("x", {m_files.filePath("gone.png")}), "Exception: Cannot read image gone.png");
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

TEST_F(TicketImageUploadTest, RefusalIsADebugLineAndAFailure)
{
    m_backend.route("POST", api("/tickets/t1/messages/images"), FakeReply::json(413, R"({"message":"too big"})"));
    // Declared before the capture, which writes into it, so that it is destroyed after it.
    QStringList lines;
    const ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });
    EXPECT_EQ(upload("", {file("a.png", png())}), "Exception: Failed to send images (413)");
    // The server's body appears in the debug line alone; the exception above carries just the
    // status.
    EXPECT_EQ(lines, QStringList{R"([TicketService] sendImages 413: {"message":"too big"})"});
}

}  // namespace
