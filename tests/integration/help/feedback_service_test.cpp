/*
 * Checks the feedback service at the level of HTTP: which stored records it accepts, the exact
 * bodies it posts, and how refusals and unreadable answers reach the caller. The two reads turn a
 * bad answer into no rating or an empty list, while the submissions throw. The service gets its
 * system information from a lambda over fixture members, so a test can change what it reports or
 * make it fail.
 */
#include "integration/help/help_screens_fixture.h"
#include "models/feedback_rate_limit_exception.h"
#include "services/feedback_service.h"
#include "support/qstring_printer.h"
#include "utils/debug_line.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

class FeedbackServiceTest : public HelpScreensTest {
protected:
    // Runs after the members are built, so the service exists before the sign-in is stored and has
    // to pick it up when it sends a request.
    FeedbackServiceTest() { storeSignIn(validToken()); }

    // Needs at least one recorded POST to the path, since last() on an empty list is not allowed.
    QByteArray lastBody(const QString &path) const { return m_backend.requestsTo("POST", api(path)).last().body; }

    SystemVersion m_system{QStringLiteral("Windows 11 Pro"), QStringLiteral("23H2")};
    bool m_systemFails = false;
    // Reads the members when it is called, not when the service is built. Setting m_systemFails in
    // the middle of a test therefore affects the next submission.
    FeedbackService m_service{m_authService, [this] {
                                  if (m_systemFails)
                                      throw std::runtime_error("no registry");
                                  return m_system;
                              }};
};

TEST_F(FeedbackServiceTest, TheStoredRatingIsReadOnlyFromAWellFormedRecord)
{
    // A record counts when rating and appVersionCode are both JSON numbers; one missing or written
    // as text makes the whole record void. The number 5.0 is read as 5, and a null comment is no
    // comment. The 404 row has a good body, so there the status alone decides.
    struct Row {
        int status;
        QByteArray body;
        std::optional<AppRating> expected;
    } rows[] = {
        {200, "null", std::nullopt},
        {200, "", std::nullopt},
        {200, "  \n ", std::nullopt},
        {200, R"({"rating":4,"comment":"ok"})", std::nullopt},
        {200, R"({"rating":"4","appVersionCode":8})", std::nullopt},
        {200, R"({"rating":4,"appVersionCode":"8"})", std::nullopt},
        {200, R"([4])", std::nullopt},
        {200, "not json", std::nullopt},
        {404, R"({"rating":4,"appVersionCode":8})", std::nullopt},
        {200, R"({"rating":4,"comment":null,"appVersionCode":8})", AppRating{4, std::nullopt}},
        {200, R"({"rating":5.0,"comment":"great","appVersionCode":8})", AppRating{5, QStringLiteral("great")}},
    };
    for (const Row &row : rows) {
        answer("GET", QStringLiteral("/feedback/rating/mine"), row.status, row.body);
        EXPECT_EQ(runTask(m_service.myRating()), row.expected) << row.body.toStdString();
    }
    const fake::RecordedRequest read = m_backend.requestsTo("GET", api("/feedback/rating/mine")).last();
    // The read names the app version it asks about and, unlike the announcement list, carries the
    // sign-in.
    EXPECT_EQ(read.query.query(), "versionCode=8");
    EXPECT_FALSE(read.header("Authorization").isEmpty());
}

TEST_F(FeedbackServiceTest, BodiesKeepTheirOrderAndLeaveOutEmptyTexts)
{
    const QString platform = BuildConfig::current().platform;
    // The service puts this name before the display version, so with "23H2" the osVersion on
    // Windows is "Windows 23H2". The expected text follows the platform of the build, so the test
    // holds on both systems.
    const QString system = platform == u"windows" ? QStringLiteral("Windows") : QStringLiteral("Linux");
    answer("POST", QStringLiteral("/feedback/rating"), 201, "{}");
    runTask(m_service.submitRating(4, QString(), QStringLiteral("vip")));
    // Comparing the raw bytes, not parsed JSON, also fixes the order of the keys. The empty
    // comment leaves no key between rating and appVersionCode.
    EXPECT_EQ(lastBody(QStringLiteral("/feedback/rating")),
              QStringLiteral(R"({"rating":4,"appVersionCode":8,"appVersionName":"1.0.7","platform":"%1",)"
                             R"("deviceModel":"Windows 11 Pro","osVersion":"%2 23H2","userRole":"vip"})")
                  .arg(platform, system)
                  .toUtf8());

    // Unreadable device information is no failure: the rating goes with empty texts.
    m_systemFails = true;
    runTask(m_service.submitRating(2, QStringLiteral("slow"), QStringLiteral("free")));
    // Empty device texts are still sent, whereas an empty comment or detail loses its key.
    EXPECT_EQ(lastBody(QStringLiteral("/feedback/rating")),
              QStringLiteral(R"({"rating":2,"comment":"slow","appVersionCode":8,"appVersionName":"1.0.7",)"
                             R"("platform":"%1","deviceModel":"","osVersion":"","userRole":"free"})")
                  .arg(platform)
                  .toUtf8());

    answer("POST", QStringLiteral("/feedback/requests"), 200, "{}");
    runTask(m_service.submitFeatureRequest(QStringLiteral("Dark map"), QString(), QStringLiteral("free")));
    // A feature request carries the app version and platform but no device model or system
    // version. The plain 200 is accepted here, as 201 is for the rating.
    EXPECT_EQ(lastBody(QStringLiteral("/feedback/requests")),
              QStringLiteral(R"({"title":"Dark map","appVersionCode":8,"appVersionName":"1.0.7","platform":"%1",)"
                             R"("userRole":"free"})")
                  .arg(platform)
                  .toUtf8());
}

TEST_F(FeedbackServiceTest, RefusedSubmissionsSayWhy)
{
    // Only feature requests read a 400 as a rate limit. A missing or null message gets the
    // standard text, but a body that is not JSON or a message that is a number makes it an
    // ordinary failure. For a rating, 400 is an ordinary failure whatever the message says.
    struct Row {
        const char *path;
        int status;
        QByteArray body;
        QString rateLimit;  // empty: another failure
        QString failure;
    } rows[] = {
        {"/feedback/requests", 400, R"({"message":["a","b"]})", QStringLiteral("a\nb"), {}},
        {"/feedback/requests", 400, R"({"message":"slow down"})", QStringLiteral("slow down"), {}},
        {"/feedback/requests", 400, R"({"message":null})", QStringLiteral("Too many requests"), {}},
        {"/feedback/requests", 400, R"({})", QStringLiteral("Too many requests"), {}},
        {"/feedback/requests", 400, "not json", {}, {}},
        {"/feedback/requests", 400, R"({"message":7})", {}, {}},
        {"/feedback/requests", 500, "{}", {}, QStringLiteral("Exception: Failed to submit feature request (500)")},
        {"/feedback/rating", 400, R"({"message":"no"})", {}, QStringLiteral("Exception: Failed to submit rating (400)")},
    };
    for (const Row &row : rows) {
        answer("POST", QString::fromLatin1(row.path), row.status, row.body);
        // Every row must throw. If a submission returns normally, the line after it reports the
        // failure.
        try {
            if (QByteArray(row.path) == "/feedback/rating")
                runTask(m_service.submitRating(3, QString(), QStringLiteral("free")));
            else
                runTask(m_service.submitFeatureRequest(QStringLiteral("x"), QString(), QStringLiteral("free")));
            ADD_FAILURE() << "no failure for " << row.body.toStdString();
        } catch (const FeedbackRateLimitException &refusal) {
            // If an ordinary failure arrived here by mistake, its row would hold an empty
            // rateLimit and the comparison would fail on the message text.
            EXPECT_EQ(refusal.message(), row.rateLimit) << row.body.toStdString();
        } catch (const std::exception &error) {
            EXPECT_TRUE(row.rateLimit.isEmpty()) << row.body.toStdString();
            // The two rows with both texts empty check the kind of exception and leave its wording
            // open.
            if (!row.failure.isEmpty()) {
                EXPECT_EQ(QString::fromUtf8(error.what()), row.failure);
            }
        }
    }
}

TEST_F(FeedbackServiceTest, OwnRequestsAreReadWholeOrNotAtAll)
{
    QStringList lines;
    // Collects the debug lines while it is in scope, so the test can tell a logged parse error
    // from a silent empty result.
    const ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });
    // The gaps are deliberate: a null title is read as an empty text and a missing createdAt as
    // the epoch, second 0. A missing id is different, as the next bodies show.
    answer("GET", QStringLiteral("/feedback/requests/mine"), 200,
           R"([{"id":"r1","requestNumber":3,"title":"Dark map","status":"NEW","createdAt":"2026-01-02T03:04:05Z"},)"
           R"({"id":"r2","title":null,"detail":"more","status":"SHIPPED","adminNote":"done"},{"id":"r3","status":"DECLINED"}])");
    const QList<FeatureRequest> requests = runTask(m_service.myFeatureRequests());
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].status, FeatureRequestStatus::newRequest);
    EXPECT_EQ(requests[0].requestNumber, 3);
    EXPECT_EQ(requests[1].title, "");
    EXPECT_EQ(requests[1].status, FeatureRequestStatus::shipped);
    EXPECT_EQ(requests[1].adminNote, "done");
    EXPECT_EQ(requests[1].createdAt.toSecsSinceEpoch(), 0);
    EXPECT_EQ(requests[2].status, FeatureRequestStatus::declined);

    // One element without an id discards its valid neighbour too, and an object in place of the
    // array is refused as a whole. Both bodies log one line, which makes the two counted below.
    for (const QByteArray &body : {QByteArray(R"([{"id":"r1"},{"title":"no id"}])"), QByteArray(R"({"requests":[]})")}) {
        answer("GET", QStringLiteral("/feedback/requests/mine"), 200, body);
        EXPECT_TRUE(runTask(m_service.myFeatureRequests()).isEmpty()) << body.toStdString();
    }
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[FeedbackService] myFeatureRequests parse error: "));

    answer("GET", QStringLiteral("/feedback/requests/mine"), 503, R"([{"id":"r1"}])");
    EXPECT_TRUE(runTask(m_service.myFeatureRequests()).isEmpty());
    // With a 503 the body is not parsed, so the list is empty and no third line is logged.
    EXPECT_EQ(lines.size(), 2);
}

}  // namespace
