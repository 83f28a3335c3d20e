// The demo backend's update offer, help pages and service-status page, read through the client's own
// services as `scripts/run` configures them.

#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/ui/fake_url_launcher.h"
#include "integration/demo_backend/demo_backend_fixture.h"
#include "integration/update/recording_update_host.h"
#include "models/feedback_rate_limit_exception.h"
#include "services/announcement_service.h"
#include "services/app_config_service.h"
#include "services/app_update_service.h"
#include "services/faq_service.h"
#include "services/feedback_service.h"
#include "services/ticket_service.h"
#include "utils/json.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// QFile::open does not create folders, so the parent path is made first. The ASSERT ends just this
// helper; a test that calls it carries on with the failure recorded. The bytes reach the disk when
// the local QFile is destroyed on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Lists the entries as bsdtar prints them, one per line, and sorts them so that a comparison does
// not depend on the packing order. If bsdtar cannot run, the list comes back empty and the
// caller's comparison fails.
QStringList archiveEntries(const QString &archive)
{
    QProcess bsdtar;
    bsdtar.start(QStringLiteral("/usr/bin/bsdtar"), {QStringLiteral("-tf"), archive});
    bsdtar.waitForFinished(30000);
    QStringList entries = QString::fromUtf8(bsdtar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    entries.sort();
    return entries;
}

// The demo backend offering version 9, packed from an install folder of its own.
class DemoUpdateTest : public DemoBackendTest {
protected:
    // GoogleTest builds the fixture before it calls SetUp, so the install folder is complete by
    // then. The path comes from m_files, a member of this class, so extraArguments() can be asked
    // for it only once this object has been constructed.
    DemoUpdateTest()
    {
        writeFile(m_files.filePath("install/marvu"), "host");
        writeFile(m_files.filePath("install/data/app.so"), "module");
        writeFile(m_files.filePath("install/xray"), "engine");
        writeFile(m_files.filePath("install/tun2socks"), "forwarder");
        // Here to be left out: the test expects five entries in the package, and nothing from
        // .updates is among them.
        writeFile(m_files.filePath("install/.updates/updater.log"), "the installer's own");
        // What this install stood for after an earlier update.
        writeFile(m_files.filePath("install/data/version-override.json"), R"({"versionCode":8,"versionName":"1.0.7"})");
    }

    QStringList extraArguments() const override
    {
        return {QStringLiteral("--update-offer"), QStringLiteral("optional"), QStringLiteral("--update-from"),
                m_files.filePath("install")};
    }

    // The preferences and the host are shared with the fixture, so a test can look at what the
    // service stored or asked for. The package folder lies in the temporary directory and goes
    // away with it.
    std::shared_ptr<AppUpdateService> makeUpdateService()
    {
        AppUpdateService::Environment environment;
        environment.auth = m_auth;
        environment.makePlainClient = [] { return std::make_unique<QtHttpClient>(); };
        environment.preferences = m_preferences;
        environment.host = m_host;
        environment.urlLauncher = std::make_shared<FakeUrlLauncher>();
        environment.packageFolder = m_files.filePath("cache/updates");
        return std::make_shared<AppUpdateService>(std::move(environment));
    }

    // Counts the backend's log lines that contain this request and status. "200" finds downloads
    // sent whole and "206" those that continued from a byte range, which is how the test tells a
    // resumed download from a restarted one.
    qsizetype packageRequests(const QString &status)
    {
        return servedLines().filter(QStringLiteral("GET /downloads/marvu-9.zip -> ") + status).size();
    }

    QTemporaryDir m_files;
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<RecordingUpdateHost> m_host = std::make_shared<RecordingUpdateHost>();
};

TEST_F(DemoUpdateTest, TheSignedOfferDownloadsResumesAndEndsWithTheAccountsReport)
{
    const std::shared_ptr<AppUpdateService> updates = makeUpdateService();
    const AppUpdateManifest offer = runTask(updates->checkAnonymous());
    ASSERT_EQ(offer.action, UpdateAction::optional);
    EXPECT_EQ(offer.versionCode, 9);
    EXPECT_TRUE(offer.verifySignature()) << "signed with the key the demo backend printed";
    ASSERT_EQ(offer.mirrors.size(), 1);

    const QString package = runTask(updates->downloadAndVerify(offer, std::make_shared<HttpCancellation>(), {}));
    EXPECT_EQ(packageRequests("200"), 1);
    EXPECT_EQ(archiveEntries(package),
              QStringList({"data/app.so", "data/version-override.json", "marvu", "tun2socks", "xray"}))
        << "the install folder without the installer's own files";
    // -xOf writes the entry to standard output, so nothing is unpacked to disk. The install
    // folder's copy of this file says 8 and 1.0.7; reading 9 and 1.0.9 shows that the packer wrote
    // a new one instead of copying it.
    QProcess bsdtar;
    bsdtar.start(QStringLiteral("/usr/bin/bsdtar"), {QStringLiteral("-xOf"), package, QStringLiteral("data/version-override.json")});
    ASSERT_TRUE(bsdtar.waitForFinished(30000));
    const Json version = parseJson(bsdtar.readAllStandardOutput(), QStringLiteral("packed version"));
    EXPECT_EQ(version.value("versionCode", 0), offer.versionCode) << "the package stands for the version offered";
    EXPECT_EQ(version.value("versionName", ""), "1.0.9");

    // A download broken half-way completes with one range request.
    QFile file(package);
    // The cut file stays under the name the service downloads to. The next call must return that
    // same path with one 206 answer, while the count of 200 answers stays at 1: the first half is
    // kept, not fetched again.
    ASSERT_TRUE(file.resize(file.size() / 2));
    EXPECT_EQ(runTask(updates->downloadAndVerify(offer, std::make_shared<HttpCancellation>(), {})), package);
    EXPECT_EQ(packageRequests("206"), 1);
    EXPECT_EQ(packageRequests("200"), 1);
    // The count runs over both downloads, the full one and the resumed one, so each adds one.
    EXPECT_EQ(m_host->removed, 2) << "the bypass routes are asked for around each download";

    runTask(m_auth->login("demo", "demo-pass"));
    EXPECT_EQ(runTask(updates->checkOnLaunch()).action, UpdateAction::optional);
    // The version is marked before the ping because the ping reports on what was marked. The test
    // then checks the same preferences store that the service was given: with the key gone,
    // nothing is left pending, and both the launch check and the anonymous check stop offering
    // version 9.
    updates->markExpectedVersion(offer);
    runTask(updates->reportPendingHealthPing());
    EXPECT_FALSE(m_preferences->contains(AppUpdateService::pendingExpectedVersionKey));
    EXPECT_EQ(runTask(updates->checkOnLaunch()).action, UpdateAction::none) << "reported: not offered again";
    EXPECT_EQ(runTask(updates->checkAnonymous()).action, UpdateAction::none);
}

// Runs on the base fixture, so the backend does not get the --update-offer arguments that
// DemoUpdateTest adds. With no offer there is nothing to download, and the environment can do
// without a host, preferences or package folder.
TEST_F(DemoBackendTest, NoUpdateIsOfferedUnlessAsked)
{
    AppUpdateService::Environment environment;
    environment.auth = m_auth;
    environment.makePlainClient = [] { return std::make_unique<QtHttpClient>(); };
    const auto updates = std::make_shared<AppUpdateService>(std::move(environment));
    EXPECT_EQ(runTask(updates->checkAnonymous()).action, UpdateAction::none);
}

TEST_F(DemoBackendTest, AnnouncementsByRoleTheFaqAndFeedbackWithItsRefusal)
{
    // These reads come before the sign-in, so the role is decided by the argument alone: "free"
    // gets three announcements and "vip" gets n4 on top. The ids keep the order of the answer, so
    // the order is checked too.
    const auto announcements = std::make_shared<AnnouncementService>(m_auth);
    const auto ids = [](const QList<Announcement> &list) {
        QStringList found;
        for (const Announcement &each : list)
            found.append(each.id);
        return found;
    };
    EXPECT_EQ(ids(runTask(announcements->fetch(QStringLiteral("free")))), QStringList({"n1", "n2", "n3"}));
    EXPECT_EQ(ids(runTask(announcements->fetch(QStringLiteral("vip")))), QStringList({"n1", "n2", "n3", "n4"}));
    EXPECT_FALSE(runTask(std::make_shared<FaqService>(m_auth)->fetch()).isEmpty());

    runTask(m_auth->login("demo", "demo-pass"));
    FeedbackService feedback(m_auth);
    // Checked empty first, so the rating read back below can only be the one submitted in between.
    EXPECT_FALSE(runTask(feedback.myRating()).has_value());
    runTask(feedback.submitRating(4, QStringLiteral("Quick to connect"), QStringLiteral("free")));
    const std::optional<AppRating> rating = runTask(feedback.myRating());
    ASSERT_TRUE(rating.has_value());
    EXPECT_EQ(rating->rating, 4);
    EXPECT_EQ(rating->comment, "Quick to connect");

    // Three requests use up the day's allowance, and the fourth has to be refused with the
    // backend's own text.
    for (int sent = 0; sent < 3; ++sent)
        runTask(feedback.submitFeatureRequest(QStringLiteral("Idea %1").arg(sent), QString(), QStringLiteral("free")));
    try {
        runTask(feedback.submitFeatureRequest(QStringLiteral("One more"), QString(), QStringLiteral("free")));
        // FAIL() records the failure and returns from the test, so it does not end up in the catch
        // below. An exception of another type is not caught here and fails the test as well.
        FAIL() << "the fourth request of the day was accepted";
    } catch (const FeedbackRateLimitException &refusal) {
        EXPECT_EQ(refusal.message(), "You have sent a lot of suggestions today.\nPlease try again tomorrow.");
    }
    const QList<FeatureRequest> requests = runTask(feedback.myFeatureRequests());
    // Four requests were already on the account and three were accepted here, which makes seven;
    // the refused fourth is not stored. The titles run from "Idea 0" to "Idea 2", so the newest is
    // "Idea 2".
    ASSERT_EQ(requests.size(), 7);
    EXPECT_EQ(requests.first().title, "Idea 2") << "newest first";
    QList<FeatureRequestStatus> statuses;
    for (const FeatureRequest &request : requests)
        statuses.append(request.status);
    for (const FeatureRequestStatus status : {FeatureRequestStatus::newRequest, FeatureRequestStatus::planned,
                                              FeatureRequestStatus::inProgress, FeatureRequestStatus::shipped,
                                              FeatureRequestStatus::declined})
        EXPECT_TRUE(statuses.contains(status));
}

TEST_F(DemoBackendTest, TheAccountsUnreadTicketRepliesAreReportedUntilRead)
{
    runTask(m_auth->login("demo", "demo-pass"));
    // The demo account shows the zero case; its logout lets the same client sign in as the account
    // that has an unread reply.
    EXPECT_EQ(runTask(m_auth->fetchMe()).unreadTicketReplies, 0);
    runTask(m_auth->logout());

    const AuthState vip = runTask(m_auth->login("vip", "vip-pass"));
    EXPECT_EQ(vip.user()->unreadTicketReplies, 1) << "the open ticket's reply, already at sign-in";
    EXPECT_EQ(runTask(m_auth->fetchMe()).unreadTicketReplies, 1);
    TicketService tickets(m_auth, [] { return std::make_unique<QtHttpClient>(); });
    // The tickets are fetched once and the unread ones marked one by one. The count is then asked
    // of the backend again with fetchMe(), so the zero is the backend's own figure and not the
    // value held since sign-in.
    for (const Ticket &ticket : runTask(tickets.fetchTickets())) {
        if (ticket.hasUnread)
            runTask(tickets.markRead(ticket.id));
    }
    EXPECT_EQ(runTask(m_auth->fetchMe()).unreadTicketReplies, 0);
}

TEST_F(DemoBackendTest, TheStatusChannelCarriesARecoveryCodeTheClientAccepts)
{
    const AppPublicConfig config = runTask(AppConfigService(m_auth).getPublicConfig());
    ASSERT_TRUE(config.statusChannelGitHub.has_value());
    HttpRequest request;
    request.url = QUrl(*config.statusChannelGitHub);
    const HttpResponse page = runTask(m_client->send(request));
    ASSERT_EQ(page.status, 200);
    const QRegularExpressionMatch code =
        QRegularExpression(QStringLiteral("<pre id=\"recovery-code\">([A-Za-z0-9+/=]+)</pre>")).match(QString::fromUtf8(page.body));
    ASSERT_TRUE(code.hasMatch()) << page.body.toStdString();
    // The address is compared in escaped form because it stands in an HTML page.
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(BuildConfig::current().defaultBaseUrl.toHtmlEscaped()));

    // Swapping the last four characters for "AAAA" keeps the length and the base64 alphabet, so
    // the text still looks like a code but its content has changed. This goes first, while no list
    // has been imported from this page yet.
    EXPECT_FALSE(runTask(m_mirrors->importSignedConfig(code.captured(1).chopped(4) + "AAAA")))
        << "a damaged code does not verify";
    // Blanks before the code and a line break after it, as copied text often has, must not stop
    // the import.
    EXPECT_TRUE(runTask(m_mirrors->importSignedConfig(QStringLiteral("  ") + code.captured(1) + QStringLiteral("\n"))));
    EXPECT_EQ(m_mirrors->mirrors(), QStringList{BuildConfig::current().defaultBaseUrl});
}

}  // namespace
