/*
 * Runs the create-ticket view model against a fake backend, from prefill and FAQ suggestions to
 * the submit and what follows it. SetUp installs the replies for the FAQ list and for ticket
 * creation, and a test that needs another outcome routes its own reply before it opens the screen.
 * open() then starts the environment and the view model, fill() types valid padded text, and
 * runTask drives submitted() to its end. Results are read from the recorded requests and from the
 * fake navigator, dialogs, snacks and diagnostics.
 */
#include "integration/support/ticket_screens_fixture.h"
#include "providers/faq_providers.h"
#include "screens/tickets/create_ticket_view_model.h"
#include "services/device_description.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class CreateTicketScreenTest : public TicketScreensTest {
protected:
    void SetUp() override
    {
        // The gaps in these items matter. The second has no English title or content, so an
        // English screen falls back to its Chinese text; the third has an English answer but no
        // Chinese one; the fourth has no content at all.
        const Json faq{{"categories",
                        Json::array({Json{{"nameZh", "连接"},
                                          {"items", Json::array({Json{{"titleZh", "无法连接"}, {"titleEn", "Cannot connect"}, {"contentZh", "检查网络"}, {"contentEn", "Check the network"}},
                                                                 Json{{"titleZh", "连接很慢"}, {"contentZh", "换一个节点"}},
                                                                 Json{{"titleZh", "连接断开"}, {"titleEn", "Connection drops"}, {"contentEn", "Retry"}},
                                                                 Json{{"titleZh", "连接超时"}, {"titleEn", "Connection timeout"}}})}}})}};
        m_backend.route("GET", api("/faq"), FakeReply::json(200, text(faq)));
        m_backend.route("POST", api("/tickets"), FakeReply::json(201, text(ticketJson("t5"))));
    }

    // The environment has to be started before context() is handed to the view model. Anything the
    // screen should find on opening, such as the device context, is set before this call.
    std::unique_ptr<CreateTicketViewModel> open(const char *language = "en")
    {
        start(language);
        auto screen = std::make_unique<CreateTicketViewModel>();
        screen->start(context());
        return screen;
    }

    QStringList suggestionTitles(const CreateTicketViewModel &screen) const
    {
        QStringList titles;
        for (const QVariant &suggestion : screen.suggestions())
            titles.append(suggestion.toMap()["title"].toString());
        return titles;
    }

    // Reads the request log at the moment of the call, so the count covers creations so far. FAQ
    // reads set off by editing the title are not in it.
    QList<RecordedRequest> creations() const { return m_backend.requestsTo("POST", api("/tickets")); }

    // The padding lets the tests tell the two forms apart: the request carries trimmed text, while
    // the title field keeps what was typed.
    void fill(CreateTicketViewModel &screen)
    {
        screen.editTitle("  Cannot connect ");
        screen.setDescription(" Since the update \n");
    }
};

TEST_F(CreateTicketScreenTest, PrefilledFromCheckoutWithoutSuggestionsUntilTheTitleIsEdited)
{
    const auto screen = open();
    // The prefilled title is long enough to search with, so the absence of an FAQ request shows
    // that prefill does not take the path of editTitle.
    screen->prefill("PAYMENT_ISSUE", "Payment for order 17", "Paid 30 yuan");
    EXPECT_EQ(screen->category(), "PAYMENT_ISSUE");
    EXPECT_EQ(screen->title(), "Payment for order 17");
    EXPECT_TRUE(screen->suggestions().isEmpty());
    EXPECT_EQ(m_backend.requestsTo("GET", api("/faq")).size(), 0);

    // A second view model that is never prefilled shows the default category.
    const auto plain = std::make_unique<CreateTicketViewModel>();
    plain->start(context());
    EXPECT_EQ(plain->category(), "CONNECTION_FAILURE");
    QStringList order;
    for (const QVariant &category : plain->categories())
        order.append(category.toMap()["name"].toString());
    // The order is part of the check: the label test below finds PAYMENT_ISSUE by its index, 4.
    EXPECT_EQ(order, (QStringList{"CONNECTION_FAILURE", "SLOW_SPEED", "AUTH_ISSUE", "BILLING", "PAYMENT_ISSUE",
                                  "REFERRAL_QUOTA", "OTHER"}));
    EXPECT_EQ(plain->categories()[4].toMap()["label"], "Payment issue");
}

TEST_F(CreateTicketScreenTest, SuggestionsFromTwoCharactersAtMostThreeInTheLanguageChosen)
{
    const auto screen = open();
    // Three characters with the blanks but one without them, so the minimum of two is counted on
    // trimmed text.
    screen->editTitle(" c ");
    EXPECT_TRUE(screen->suggestions().isEmpty());
    EXPECT_EQ(m_backend.requestsTo("GET", api("/faq")).size(), 0);

    // Upper case still finds "connect" and "Connection", so case is ignored. The first long enough
    // edit also starts the FAQ read, hence the wait.
    screen->editTitle("CONN");
    ASSERT_TRUE(eventually([&] { return !screen->suggestions().isEmpty(); }));
    // Four match; three are shown, in order. The one without English shows (and matches) in Chinese.
    EXPECT_EQ(suggestionTitles(*screen), (QStringList{"Cannot connect", "Connection drops", "Connection timeout"}));
    // The word occurs in the answer of the second item and in no title, so content is searched
    // too. The list is loaded by now and the result is there without waiting.
    screen->editTitle("节点");
    EXPECT_EQ(suggestionTitles(*screen), QStringList{"连接很慢"});
    screen->editTitle("nothing like it");
    EXPECT_TRUE(screen->suggestions().isEmpty());
}

TEST_F(CreateTicketScreenTest, TwoChineseCharactersAreEnough)
{
    const auto screen = open("zh");
    screen->editTitle("断开");
    ASSERT_TRUE(eventually([&] { return !screen->suggestions().isEmpty(); }));
    EXPECT_EQ(suggestionTitles(*screen), QStringList{"连接断开"});
    // The item has "Retry" as its English answer, but a Chinese screen leaves the content empty
    // and does not borrow it.
    EXPECT_EQ(screen->suggestions()[0].toMap()["content"], "");
}

TEST_F(CreateTicketScreenTest, BlankFieldsFailValidationAndSendNothing)
{
    const auto screen = open();
    screen->editTitle("   ");
    // The title is blank and the description was never set. Both errors appear after one submit,
    // so validation does not stop at the first, and busy must not stay on after the early return.
    runTask(screen->submitted());
    EXPECT_EQ(screen->titleError(), "Title is required");
    EXPECT_EQ(screen->descriptionError(), "Description is required");
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(creations().isEmpty());
}

TEST_F(CreateTicketScreenTest, TheRequestCarriesTheDeviceAndAccountAndTheBundleFollows)
{
    // These two values show up twice: as the last two chips, and as connectionStatus and
    // selectedServer in the request.
    m_deviceContext->context = {QStringLiteral("connected"), QStringLiteral("Tokyo 1")};
    const auto screen = open();
    EXPECT_EQ(screen->deviceChips(), (QStringList{"App v1.0.7", "FREE", "connected", "Tokyo 1"}));
    fill(*screen);
    screen->setCategory("SLOW_SPEED");
    runTask(screen->submitted());

    ASSERT_EQ(creations().size(), 1);
    const Json body = Json::parse(creations()[0].body.toStdString());
    EXPECT_EQ(body["title"], "Cannot connect");
    EXPECT_EQ(body["description"], "Since the update");
    EXPECT_EQ(body["category"], "SLOW_SPEED");
    EXPECT_EQ(body["platform"], BuildConfig::current().platform.toStdString());
    EXPECT_EQ(body["deviceAbi"], BuildConfig::current().deviceAbi.toStdString());
    EXPECT_EQ(body["osVersion"], "Linux 6.1.0-test");
    EXPECT_EQ(body["deviceModel"], "Test Linux 1");
    EXPECT_EQ(body["appVersionCode"], 8);
    EXPECT_EQ(body["userRole"], "free");
    EXPECT_EQ(body["selectedServer"], "Tokyo 1");
    EXPECT_EQ(body["connectionStatus"], "connected");
    // For a user without an expiry the key is left out altogether, not sent as null.
    EXPECT_FALSE(body.contains("vipExpiresAt"));

    // The upload needs the id from the 201 reply, "t5", so it can only come after the creation.
    ASSERT_EQ(m_diagnostics->uploads.size(), 1);
    EXPECT_EQ(m_diagnostics->uploads[0].ticketId, "t5");
    EXPECT_EQ(m_diagnostics->uploads[0].token, validToken());
    // A bundle that was uploaded is deleted from disk; one whose upload fails is kept, as a later
    // test shows.
    EXPECT_FALSE(QFile::exists(m_diagnostics->uploads[0].bundlePath));
    ASSERT_EQ(m_navigator.stack.size(), 1);
    // The ticket replaces the form on the stack, so going back does not return to a form already
    // sent.
    EXPECT_EQ(m_navigator.replacements, 1);
    EXPECT_EQ(m_navigator.stack[0].properties["ticketId"], "t5");
    EXPECT_TRUE(m_snacks.shown.isEmpty());
}

TEST_F(CreateTicketScreenTest, RequestsOfAPaidUserAndWithoutANode)
{
    User vip;
    vip.role = "vip";
    vip.vipExpiresAt = IsoTime::parse(u"2026-04-01T00:00:00Z");
    // Build 22631 is Windows 11 although the product name passed in says 10, so the model is
    // corrected from the build number. The empty display version leaves two spaces in osVersion,
    // and the empty device context gives no server and "disconnected".
    const CreateTicketRequest request = CreateTicketViewModel::buildRequest(
        " t ", TicketCategory::BILLING, " d ", DeviceDescription::windows("Windows 10 Pro", "", 22631), vip, {});
    EXPECT_EQ(request.userRole, "vip");
    EXPECT_EQ(request.vipExpiresAt, "2026-04-01T00:00:00.000Z");
    EXPECT_EQ(request.osVersion, "Windows  (build 22631)");
    EXPECT_EQ(request.deviceModel, "Windows 11 Pro");
    EXPECT_EQ(request.selectedServer, std::nullopt);
    EXPECT_EQ(request.connectionStatus, "disconnected");
    // Without a user the role falls back to "free".
    EXPECT_EQ(CreateTicketViewModel::buildRequest("t", TicketCategory::OTHER, "d", {}, std::nullopt, {}).userRole, "free");

    const auto screen = open();
    // One chip fewer than with a node: the server name is left out, not shown empty.
    EXPECT_EQ(screen->deviceChips().size(), 3);
}

TEST_F(CreateTicketScreenTest, WithoutTheBundleOrWithAFailingOneTheTicketOpensAllTheSame)
{
    const auto screen = open();
    fill(*screen);
    screen->setIncludeDiagnostics(false);
    runTask(screen->submitted());
    EXPECT_EQ(m_diagnostics->built, 0);
    EXPECT_EQ(m_navigator.stack.size(), 1);

    // The same screen submits again, so the counters run on: built goes from 0 to 1 and
    // replacements reaches 2. A failed upload does not hold back the ticket and shows no snack.
    m_diagnostics->failUpload = true;
    screen->setIncludeDiagnostics(true);
    runTask(screen->submitted());
    EXPECT_EQ(m_diagnostics->built, 1);
    EXPECT_TRUE(QFile::exists(m_diagnostics->uploads[0].bundlePath));
    EXPECT_EQ(m_navigator.replacements, 2);
    EXPECT_TRUE(m_snacks.shown.isEmpty());
}

TEST_F(CreateTicketScreenTest, AnActiveTicketIsOfferedInsteadOfAnError)
{
    // The conflict reply carries the ticket that is already active, and its id is what the
    // dialog's "yes" leads to.
    m_backend.route("POST", api("/tickets"),
                    FakeReply::json(409, R"({"ticket":{"id":"t1","ticketNumber":42,"status":"OPEN"}})"));
    const auto screen = open();
    fill(*screen);
    // Declining leaves the form as typed, padding included, and builds no bundle because no ticket
    // was created.
    m_dialogs.answers = {QVariant(false)};
    runTask(screen->submitted());
    EXPECT_TRUE(m_navigator.stack.isEmpty());
    EXPECT_FALSE(screen->busy());
    EXPECT_EQ(screen->title(), "  Cannot connect ");
    EXPECT_TRUE(m_snacks.shown.isEmpty());
    EXPECT_EQ(m_diagnostics->built, 0);

    m_dialogs.answers = {QVariant(true)};
    runTask(screen->submitted());
    ASSERT_EQ(m_navigator.stack.size(), 1);
    EXPECT_EQ(m_navigator.stack[0].properties["ticketId"], "t1");
}

TEST_F(CreateTicketScreenTest, OtherFailuresShowTheirPrintableForm)
{
    // The backend's message is kept and gains two prefixes, "Exception: " and then "Error: ". The
    // form is usable again afterwards.
    m_backend.route("POST", api("/tickets"), FakeReply::json(400, R"({"message":"Title too long"})"));
    const auto screen = open();
    fill(*screen);
    runTask(screen->submitted());
    EXPECT_EQ(m_snacks.texts(), QStringList{"Error: Exception: Title too long"});
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(m_navigator.stack.isEmpty());
}

TEST_F(CreateTicketScreenTest, LeavingDuringTheSubmitSkipsEverythingThatNeedsTheScreen)
{
    // The delay keeps the request in flight long enough for the screen to be destroyed under it.
    m_backend.route("POST", api("/tickets"), FakeReply::json(201, text(ticketJson("t5"))).after(200ms));
    auto screen = open();
    fill(*screen);
    auto pending = screen->submitted();
    EXPECT_TRUE(screen->busy());
    // From here the suspended task outlives its view model, so what runs after the reply must not
    // touch the screen's members. The request itself still reaches the backend.
    screen.reset();
    runTask(std::move(pending));
    EXPECT_EQ(creations().size(), 1);
    EXPECT_TRUE(m_navigator.stack.isEmpty());
}

}  // namespace
