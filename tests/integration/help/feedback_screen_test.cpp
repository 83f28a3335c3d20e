/*
 * Drives the feedback screen model through its two forms, the rating and the feature request, and
 * checks the form state, the snack messages and the bodies sent. SetUp() scripts an empty account,
 * a test replaces the answers it cares about, and open() then signs in and starts a new screen.
 * The tests use submitRating() and submitWish() to look at a submission under way, and the
 * variants ending in Now, run as tasks, to look at its result.
 */
#include "integration/help/help_screens_fixture.h"
#include "providers/feedback_providers.h"
#include "screens/feedback/feedback_screen_model.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class FeedbackScreenTest : public HelpScreensTest {
protected:
    // Starting the screen reads both addresses, so both need an answer even in a test about one
    // form.
    void SetUp() override
    {
        answer("GET", QStringLiteral("/feedback/rating/mine"), 200, "null");
        answer("GET", QStringLiteral("/feedback/requests/mine"), 200, "[]");
    }

    // Answers for the first load must be set before this call. The "vip" role given here is the
    // userRole a submission later sends.
    void open()
    {
        start("vip");
        m_screen = std::make_unique<FeedbackScreenModel>();
        m_screen->start(context());
    }

    // Tells that the request list has arrived; the stored rating may still be on its way.
    bool loaded() { return eventually([&] { return m_screen->requestsPhase() != "loading"; }); }

    // Held by pointer so that a test can close the screen while a request is open.
    std::unique_ptr<FeedbackScreenModel> m_screen;
};

TEST_F(FeedbackScreenTest, TheStoredRatingFillsTheFormOnce)
{
    // A blank body, null and a rating written as text all count as no stored rating, so the form
    // keeps zero stars and cannot be submitted.
    struct Row {
        QByteArray body;
        int stars;
        bool canSubmit;
    } rows[] = {
        {"null", 0, false},
        {"  ", 0, false},
        {R"({"rating":"4","appVersionCode":8})", 0, false},
        {R"({"rating":4,"comment":null,"appVersionCode":8})", 4, true},
    };
    for (const Row &row : rows) {
        answer("GET", QStringLiteral("/feedback/rating/mine"), 200, row.body, 100ms);
        open();
        // Typed while the answer is held back for 100 ms, so the row shows what a late rating does
        // to early input.
        m_screen->setComment(QStringLiteral("typed early"));
        ASSERT_TRUE(eventually([&] { return requestsTo("GET", "/feedback/rating/mine") > 0; }));
        // The rows without a rating change nothing that could be polled for, so the test waits
        // well past the delay of the answer.
        QTest::qWait(300);
        EXPECT_EQ(m_screen->stars(), row.stars) << row.body.toStdString();
        EXPECT_EQ(m_screen->canSubmitRating(), row.canSubmit) << row.body.toStdString();
        // A stored rating replaces the whole form: its null comment clears the early text. Without
        // one the text stays.
        EXPECT_EQ(m_screen->comment(), row.stars ? "" : "typed early") << row.body.toStdString();
        // Each row needs a fresh start. The screen goes before the container it was started on,
        // and the recorded requests are cleared so that the next row waits for its own read.
        m_screen.reset();
        m_authWatch.reset();
        m_localeWatch.reset();
        m_container.reset();
        m_backend.clearRequests();
    }
}

TEST_F(FeedbackScreenTest, StarsTappedBeforeTheStoredRatingAreReplacedAndASubmissionLeavesTheFormAlone)
{
    answer("GET", QStringLiteral("/feedback/rating/mine"), 200, R"({"rating":3,"comment":"fine","appVersionCode":8})", 200ms);
    answer("POST", QStringLiteral("/feedback/rating"), 201, "{}", 100ms);
    open();
    // Set during the 200 ms before the answer, so the stored 3 replaces it.
    m_screen->setStars(5);
    ASSERT_TRUE(eventually([&] { return m_screen->stars() == 3; }));
    EXPECT_EQ(m_screen->comment(), "fine");

    m_screen->setStars(5);
    m_screen->setComment(QStringLiteral("  better now  "));
    m_screen->submitRating();
    // The second call falls while the first is under way and is ignored, which the single POST
    // below confirms. The busy flag must therefore be set before submitRating() returns.
    m_screen->submitRating();
    EXPECT_TRUE(m_screen->submittingRating());
    EXPECT_FALSE(m_screen->canSubmitRating());
    ASSERT_TRUE(eventually([&] { return !m_screen->submittingRating(); }));
    ASSERT_EQ(requestsTo("POST", "/feedback/rating"), 1);
    const Json sent = Json::parse(m_backend.requestsTo("POST", api("/feedback/rating")).first().body.toStdString());
    EXPECT_EQ(sent["rating"], 5);
    // The blanks around the comment are trimmed on sending.
    EXPECT_EQ(sent["comment"], "better now");
    EXPECT_EQ(sent["userRole"], "vip");
    EXPECT_EQ(m_snacks.texts(), QStringList{"Thanks for your rating!"});
    // The stored rating is read again and does not overwrite what is on screen.
    ASSERT_TRUE(eventually([&] { return requestsTo("GET", "/feedback/rating/mine") == 2; }));
    QTest::qWait(300);
    // The backend still answers 3, so 5 stars here mean that the second read did not fill the form
    // again.
    EXPECT_EQ(m_screen->stars(), 5);
}

TEST_F(FeedbackScreenTest, FailedSubmissionsKeepTheTextsAndSayWhy)
{
    // A 400 on a request is a rate limit when its body is a JSON object with a usable or null
    // message: a list is joined by line breaks, and null gives the standard text. Other failures
    // give the general text, shown for 4000 ms, while a rate limit sets no display time.
    struct Row {
        const char *path;
        int status;
        QByteArray body;
        QString snack;
        std::optional<int> displayMs;
    } rows[] = {
        {"/feedback/requests", 400, R"({"message":["a","b"]})", QStringLiteral("a\nb"), std::nullopt},
        {"/feedback/requests", 400, R"({"message":null})", QStringLiteral("Too many requests"), std::nullopt},
        {"/feedback/requests", 400, "not json", QStringLiteral("提交失败，请重试"), 4000},
        {"/feedback/requests", 502, "{}", QStringLiteral("提交失败，请重试"), 4000},
        {"/feedback/rating", 500, "{}", QStringLiteral("提交失败，请重试"), 4000},
    };
    open();
    ASSERT_TRUE(loaded());
    for (const Row &row : rows) {
        // The size check below counts the snacks of one row.
        m_snacks.shown.clear();
        answer("POST", QString::fromLatin1(row.path), row.status, row.body);
        if (QByteArray(row.path) == "/feedback/rating") {
            m_screen->setStars(2);
            runTask(m_screen->submitRatingNow());
        } else {
            m_screen->setWishTitle(QStringLiteral("Dark map"));
            m_screen->setWishDetail(QStringLiteral("please"));
            runTask(m_screen->submitWishNow());
            // The texts stay so that the user can send them again without retyping.
            EXPECT_EQ(m_screen->wishTitle(), "Dark map");
            EXPECT_EQ(m_screen->wishDetail(), "please");
        }
        ASSERT_EQ(m_snacks.shown.size(), 1) << row.body.toStdString();
        EXPECT_EQ(m_snacks.shown[0].text, row.snack);
        EXPECT_EQ(m_snacks.shown[0].displayMs, row.displayMs);
        EXPECT_FALSE(m_screen->submittingWish());
        // A failure must also release the busy flags, or the form would stay locked.
        EXPECT_FALSE(m_screen->submittingRating());
    }
}

TEST_F(FeedbackScreenTest, ARequestClearsTheFormAndReloadsTheList)
{
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(m_screen->requestsPhase(), "empty");

    // A summary of blanks sends nothing and says nothing.
    m_screen->setWishTitle(QStringLiteral("   "));
    runTask(m_screen->submitWishNow());
    EXPECT_EQ(requestsTo("POST", "/feedback/requests"), 0);
    EXPECT_TRUE(m_snacks.shown.isEmpty());

    // Both answers are set before the submission, because a success reads the list again.
    answer("POST", QStringLiteral("/feedback/requests"), 201, "{}");
    answer("GET", QStringLiteral("/feedback/requests/mine"), 200,
           R"([{"id":"r1","title":"Dark map","status":"NEW","adminNote":"soon"},{"id":"r2","title":"Widget","status":"IN_PROGRESS"},)"
           R"({"id":"r3","title":"Fax","detail":"","status":"DECLINED"}])");
    m_screen->setWishTitle(QStringLiteral(" Dark map "));
    m_screen->setWishDetail(QStringLiteral("   "));
    runTask(m_screen->submitWishNow());
    const Json sent = Json::parse(m_backend.requestsTo("POST", api("/feedback/requests")).first().body.toStdString());
    EXPECT_EQ(sent["title"], "Dark map");
    // A detail of blanks is left out of the body, not sent as an empty text.
    EXPECT_FALSE(sent.contains("detail"));
    EXPECT_EQ(m_screen->wishTitle(), "");
    EXPECT_EQ(m_snacks.texts(), QStringList{"Got it — thanks for the suggestion!"});
    // The submission task can end before the new list has arrived, so the list gets its own wait.
    ASSERT_TRUE(eventually([&] { return m_screen->requestsPhase() == "list"; }));
    const QVariantList rows = m_screen->requests();
    ASSERT_EQ(rows.size(), 3);
    // Status codes become display text with a matching tone: "NEW" reads "New" in "primary", and
    // "DECLINED" reads "Not planned".
    EXPECT_EQ(rows[0].toMap().value("status"), "New");
    EXPECT_EQ(rows[0].toMap().value("tone"), "primary");
    EXPECT_EQ(rows[0].toMap().value("adminNote"), "soon");
    EXPECT_EQ(rows[1].toMap().value("status"), "In progress");
    EXPECT_EQ(rows[1].toMap().value("tone"), "brandAccent");
    EXPECT_EQ(rows[2].toMap().value("status"), "Not planned");
    EXPECT_EQ(rows[2].toMap().value("detail"), "");

    // One unreadable element empties the list.
    answer("GET", QStringLiteral("/feedback/requests/mine"), 200, R"([{"id":"r1"},{"title":"no id"}])");
    // Makes the open screen read its list again without a submission.
    m_container->invalidate(myFeatureRequestsProvider);
    ASSERT_TRUE(eventually([&] { return m_screen->requestsPhase() == "empty"; }));
}

TEST_F(FeedbackScreenTest, AResultAfterTheScreenHasClosedIsStillTold)
{
    answer("POST", QStringLiteral("/feedback/requests"), 201, "{}", 200ms);
    open();
    ASSERT_TRUE(loaded());
    m_screen->setWishTitle(QStringLiteral("Dark map"));
    m_screen->submitWish();
    // The answer takes 200 ms, so the screen is gone when it arrives. What runs after that must
    // not touch the model, and the snack must come from something that outlives it.
    m_screen.reset();
    ASSERT_TRUE(eventually([&] { return !m_snacks.shown.isEmpty(); }));
    EXPECT_EQ(m_snacks.texts(), QStringList{"Got it — thanks for the suggestion!"});
}

}  // namespace
