/*
 * Drives the app's update service from end to end against a scripted HTTP backend, with the host's
 * routes, the link launcher and the stored preferences observed through the fixture. The cases
 * follow an update through its stages: asking for an offer, checking and downloading the package
 * from its mirrors, recording what was expected, and reporting the outcome on a later run.
 * Expectations rest on what leaves the service: recorded requests, files on disk, preference keys,
 * route calls, exception texts and captured debug lines. Backend requests, debug lines and route
 * counters pile up within a test, so steps that count them clear them first or expect running
 * totals.
 */
#include "integration/update/update_backend_fixture.h"
#include "services/logger_service.h"
#include "services/update_install_exception.h"
#include "services/update_mirrors_exhausted_exception.h"
#include "services/update_signature_exception.h"
#include "services/gzip.h"
#include "support/qstring_printer.h"
#include "utils/debug_line.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Adds to the update backend fixture the service under test and a capture of debug lines, since
// several failures are swallowed by the service and show up only there.
class AppUpdateServiceTest : public UpdateBackendTest {
protected:
    // Version 9 is one above the 8 that the service reports as running in the manifest query, so
    // this reads as a real upgrade. Only the action varies between callers.
    QByteArray manifestJson(const char *action = "OPTIONAL") const
    {
        return QByteArray::fromStdString(
            Json{{"action", action}, {"versionCode", 9}, {"versionName", "1.0.9"}, {"sha256", "abc"}}.dump());
    }

    // Tells whether a request carries the app's own identity: a header starting with x-app- or an
    // Authorization header, both matched without regard to case. Anonymous checks and mirror
    // downloads must carry neither.
    static bool hasApplicationHeader(const RecordedRequest &request)
    {
        for (const auto &[name, value] : request.headers) {
            if (name.toLower().startsWith("x-app-") || name.compare("Authorization", Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    std::shared_ptr<AppUpdateService> m_service = makeUpdateService();
    // Declared before the capture that fills it. Members are destroyed in reverse order, so the
    // capture ends while the list still exists.
    QStringList m_debugLines;
    ScopedDebugLineCapture m_capture{[this](const QString &line) { m_debugLines.append(line); }};
};

// The two replies use different actions, FORCE for the signed-in route and OPTIONAL for the
// anonymous one, so the action returned shows which route supplied the offer.
TEST_F(AppUpdateServiceTest, TheSignedInCheckReadsTheOfferAndFallsBackToTheAnonymousOneOn426)
{
    m_backend.route("GET", api("/app-version/manifest"), FakeReply::json(200, manifestJson("FORCE")));
    AppUpdateManifest manifest = runTask(m_service->checkOnLaunch());
    EXPECT_EQ(manifest.action, UpdateAction::force);
    EXPECT_EQ(manifest.versionName, "1.0.9");
    const RecordedRequest signedIn = m_backend.requestsTo("GET", api("/app-version/manifest")).last();
    EXPECT_FALSE(signedIn.header("Authorization").isEmpty());
    // The parameter order is part of the expectation, because the whole request target is compared
    // as text. The same query must also reach the anonymous route.
    const QByteArray query = "platform=" + BuildConfig::current().platform.toUtf8() + "&channel=direct&versionCode=8";
    EXPECT_EQ(signedIn.target, api("/app-version/manifest?").toUtf8() + query);

    // Routing the same path again replaces its earlier reply, so the next check meets 426 and has
    // to go on to the anonymous route.
    m_backend.route("GET", api("/app-version/manifest"), FakeReply::json(426, "{}"));
    m_backend.route("GET", api("/app-version/manifest/anonymous"), FakeReply::json(200, manifestJson()));
    manifest = runTask(m_service->checkOnLaunch());
    EXPECT_EQ(manifest.action, UpdateAction::optional);
    const QList<RecordedRequest> anonymous = m_backend.requestsTo("GET", api("/app-version/manifest/anonymous"));
    ASSERT_EQ(anonymous.size(), 1);
    EXPECT_EQ(anonymous[0].target, api("/app-version/manifest/anonymous?").toUtf8() + query);
    EXPECT_FALSE(hasApplicationHeader(anonymous[0]));
}

// A failed check must end in UpdateAction::none and not in an exception, so a launch goes on as if
// there were no update. Failures of both the signed-in and the anonymous step are covered.
TEST_F(AppUpdateServiceTest, EveryFailedCheckIsNoOffer)
{
    struct Case {
        FakeReply signedIn;
        FakeReply anonymous;
        const char *debugPrefix;
    };
    // In the first four rows the anonymous route would hand out a valid OPTIONAL offer, so a
    // result of none proves that only 426 leads there, not a 500 or an unreadable body. The
    // remaining rows pass through 426 and fail in the anonymous step. The 503 row has a null
    // prefix, which means that no debug line is checked for it.
    const Case cases[] = {
        {FakeReply::json(500, manifestJson()), FakeReply::json(200, manifestJson()), "[AppUpdateService] manifest non-200: 500"},
        {FakeReply::json(200, "not json"), FakeReply::json(200, manifestJson()), "[AppUpdateService] checkOnLaunch error: "},
        {FakeReply::json(200, R"({"action":5})"), FakeReply::json(200, manifestJson()), "[AppUpdateService] checkOnLaunch error: "},
        {FakeReply::json(200, "[]"), FakeReply::json(200, manifestJson()), "[AppUpdateService] checkOnLaunch error: "},
        {FakeReply::json(426, "{}"), FakeReply::json(503, manifestJson()), nullptr},
        {FakeReply::json(426, "{}"), FakeReply::json(200, R"({"action":"FORCE","sha256":1})"), "[AppUpdateService] checkAnonymous error: "},
        {FakeReply::json(426, "{}"), FakeReply::reset(), "[AppUpdateService] checkAnonymous error: "},
    };
    for (const Case &c : cases) {
        // Without this the single-line check below would also count lines from earlier rows.
        m_debugLines.clear();
        m_backend.route("GET", api("/app-version/manifest"), c.signedIn);
        m_backend.route("GET", api("/app-version/manifest/anonymous"), c.anonymous);
        EXPECT_EQ(runTask(m_service->checkOnLaunch()).action, UpdateAction::none) << c.debugPrefix;
        if (c.debugPrefix) {
            ASSERT_EQ(m_debugLines.size(), 1) << c.debugPrefix;
            EXPECT_TRUE(m_debugLines[0].startsWith(QString::fromUtf8(c.debugPrefix))) << m_debugLines[0].toStdString();
        }
    }
    // Signed out: no token to be had.
    runTask(m_store->remove(auth_store_keys::accessToken));
    runTask(m_store->remove(auth_store_keys::refreshToken));
    EXPECT_EQ(runTask(m_service->checkOnLaunch()).action, UpdateAction::none);
}

// Covers the report sent after an update attempt. The outcome comes from comparing the running
// version with the stored ones: running 9 with 9 expected is success, running 8 when the update
// started from 8 is install_failed, and anything else, such as running 8 after starting from 7, is
// version_mismatch. The stored keys are dropped whether or not the report gets through, so an
// attempt is reported at most once.
TEST_F(AppUpdateServiceTest, TheHealthPingReportsThePendingUpdateOnceAndForgetsIt)
{
    struct Case {
        qint64 expected;
        std::optional<qint64> from;
        int running;
        std::optional<QString> sha;
        bool backendUp;
        Json body;
    };
    const QString platform = BuildConfig::current().platform;
    const std::string p = platform.toStdString();
    // A missing starting version is sent as 0, which cannot equal the running 8 and so gives
    // version_mismatch. A missing digest leaves expectedSha256 out of the body instead of sending
    // it as null.
    const Case cases[] = {
        {9, 8, 8, "ABC", true,
         Json{{"platform", p}, {"fromVersionCode", 8}, {"toVersionCode", 9}, {"expectedSha256", "ABC"}, {"outcome", "install_failed"}}},
        {9, 8, 9, std::nullopt, true,
         Json{{"platform", p}, {"fromVersionCode", 8}, {"toVersionCode", 9}, {"outcome", "success"}}},
        {9, 7, 8, "s", true,
         Json{{"platform", p}, {"fromVersionCode", 7}, {"toVersionCode", 9}, {"expectedSha256", "s"}, {"outcome", "version_mismatch"}}},
        {9, std::nullopt, 8, std::nullopt, true,
         Json{{"platform", p}, {"fromVersionCode", 0}, {"toVersionCode", 9}, {"outcome", "version_mismatch"}}},
        {9, 8, 8, std::nullopt, false, Json()},
    };
    for (const Case &c : cases) {
        // Copies the current configuration and changes only the version code, so the platform in
        // the expected bodies still holds.
        BuildConfig config = BuildConfig::current();
        config.versionCode = c.running;
        BuildConfig::override(config);
        m_backend.clearRequests();
        m_debugLines.clear();
        // Even the reachable backend answers 500. The service must treat that as delivered,
        // without a debug line; only a broken connection is logged.
        m_backend.route("POST", api("/app-version/health-ping"), c.backendUp ? FakeReply::json(500, "{}") : FakeReply::reset());
        m_preferences->setInt(AppUpdateService::pendingExpectedVersionKey, c.expected);
        // Absent values are simply not written. They are truly absent because the check at the end
        // of the previous round requires the three keys to be gone.
        if (c.from)
            m_preferences->setInt(AppUpdateService::pendingFromVersionKey, *c.from);
        if (c.sha)
            m_preferences->setString(AppUpdateService::pendingExpectedShaKey, *c.sha);

        runTask(m_service->reportPendingHealthPing());

        const QList<RecordedRequest> pings = m_backend.requestsTo("POST", api("/app-version/health-ping"));
        if (c.backendUp) {
            ASSERT_EQ(pings.size(), 1);
            // Compares serialized text, so an extra field or a number sent as a string would fail
            // here.
            EXPECT_EQ(pings[0].body.toStdString(), c.body.dump());
            EXPECT_TRUE(m_debugLines.isEmpty());
        } else {
            ASSERT_EQ(m_debugLines.size(), 1);
            EXPECT_TRUE(m_debugLines[0].startsWith("[AppUpdateService] health-ping failed: "));
        }
        for (const QString &key : {AppUpdateService::pendingExpectedVersionKey, AppUpdateService::pendingFromVersionKey,
                                   AppUpdateService::pendingExpectedShaKey}) {
            EXPECT_FALSE(m_preferences->contains(key)) << key.toStdString();
        }
    }
    // Nothing pending: nothing sent, and stray keys stay.
    m_backend.clearRequests();
    // The expected version is what marks a report as pending. A starting version alone must
    // neither trigger a request nor be cleaned up.
    m_preferences->setInt(AppUpdateService::pendingFromVersionKey, 8);
    runTask(m_service->reportPendingHealthPing());
    EXPECT_TRUE(m_backend.requestsTo("POST", api("/app-version/health-ping")).isEmpty());
    EXPECT_TRUE(m_preferences->contains(AppUpdateService::pendingFromVersionKey));
}

// The updater leaves its result in a file under the install folder, and consuming it is a one-time
// act: the file goes even when its content turns out to be unusable. The first call runs before
// the folder exists and must simply yield nothing.
TEST_F(AppUpdateServiceTest, TheVerdictFileIsReadDeletedAndParsed)
{
    LoggerService log;
    QTemporaryDir install;
    const QString verdict = install.filePath(".updates/last-result.json");
    EXPECT_FALSE(runTask(consumeUpdaterResult(install.path(), log)));
    QDir().mkpath(install.filePath(".updates"));
    struct Case {
        QByteArray text;
        std::optional<UpdaterResult> expected;
    };
    // The ok field has to be a real boolean, so the string "true" gives no result, and neither
    // does an empty file. Missing exitCode and ts are tolerated and become 0 and an empty string.
    for (const Case &c : {Case{R"({"ok":false,"stage":"mirror","exitCode":16,"ts":"t"})", UpdaterResult{false, "mirror", 16, "t"}},
                          Case{R"({"ok":"true"})", std::nullopt}, Case{"", std::nullopt},
                          Case{R"({"ok":true,"stage":"done"})", UpdaterResult{true, "done", 0, ""}}}) {
        QFile file(verdict);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        // Closing flushes the text to disk before the service opens the file by its path.
        file.close();
        EXPECT_EQ(runTask(consumeUpdaterResult(install.path(), log)), c.expected) << c.text.toStdString();
        EXPECT_FALSE(QFile::exists(verdict)) << c.text.toStdString();
    }
    // A verdict that cannot be read stays for the next sign-in.
    QDir().mkpath(verdict);
    EXPECT_FALSE(runTask(consumeUpdaterResult(install.path(), log)));
    EXPECT_TRUE(QFileInfo(verdict).exists());
}

// The checks must come before any side effect: a rejected manifest may not add host routes,
// contact a mirror or create a file. The exception text names both the type and the reason, so
// comparing it pins down which check fired.
TEST_F(AppUpdateServiceTest, PreconditionsAreCheckedInOrderBeforeAnyRouteOrRequest)
{
    const QByteArray bytes = package(1000);
    const QString mirror = mirrorUrl(m_originA, "/pkg/p.zip");
    struct Case {
        const char *name;
        std::function<void(AppUpdateManifest &)> change;
        QString expected;
    };
    // The first row breaks two rules at once, wrong channel and no signature, and must report the
    // channel, which fixes the order of those checks. The foreign signature uses the key id p1,
    // the same id as the valid signatures, so a matching id alone is not enough. The last row
    // shows that the version code is part of the signed bytes.
    const Case cases[] = {
        {"store channel, also unsigned", [](AppUpdateManifest &m) { m.channel = UpdateChannel::playStore; m.signatures.clear(); },
         "UpdateInstallException: downloadAndVerify called for non-direct channel"},
        {"no mirrors", [](AppUpdateManifest &m) { m.mirrors.clear(); }, "UpdateInstallException: manifest has no mirrors"},
        {"empty digest", [](AppUpdateManifest &m) { m.sha256 = QString(); }, "UpdateInstallException: manifest missing sha256"},
        {"no digest", [](AppUpdateManifest &m) { m.sha256.reset(); }, "UpdateInstallException: manifest missing sha256"},
        {"foreign signature", [](AppUpdateManifest &m) { m.signatures = {{"p1", TestSigningKey().sign(m.manifestCanonicalBytes())}}; },
         "UpdateSignatureException: manifest signature did not verify"},
        {"version changed after signing", [](AppUpdateManifest &m) { m.versionCode = 10; },
         "UpdateSignatureException: manifest signature did not verify"},
    };
    for (const Case &c : cases) {
        AppUpdateManifest manifest = offer(bytes, {mirror});
        c.change(manifest);
        try {
            runTask(m_service->downloadAndVerify(manifest, std::make_shared<HttpCancellation>(), {}));
            // Reached only if the download returns normally, which would mean the broken manifest
            // was accepted.
            ADD_FAILURE() << c.name;
        } catch (const std::exception &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.expected) << c.name;
        }
    }
    // Checked once after the loop, as these must hold over all rows together.
    EXPECT_TRUE(m_host->added.isEmpty());
    EXPECT_EQ(m_host->removed, 0);
    EXPECT_TRUE(m_backend.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(packageFile()));
}

// A mirror that answers 404 or serves the wrong bytes costs only its own turn. The call fails when
// the list is used up, with one note per attempt in mirror order.
TEST_F(AppUpdateServiceTest, MirrorsAreTriedInOrderUntilOneServesThePackage)
{
    const QByteArray bytes = package();
    m_backend.route("GET", "/missing.zip", FakeReply::text(404, "no"));
    m_backend.route("GET", "/good.zip", FakeReply{FakeReply::Action::Respond, 200, {}, bytes, {}});
    m_backend.route("GET", "/wrong.zip", FakeReply{FakeReply::Action::Respond, 200, {}, package(1000), {}});
    const QString missing = mirrorUrl(m_originA, "/missing.zip");
    const QString good = mirrorUrl(m_originB, "/good.zip");
    const QString wrong = mirrorUrl(m_originA, "/wrong.zip");

    // A digest in upper case matches; the first mirror's failure is dropped.
    AppUpdateManifest manifest = offer(bytes, {missing, good});
    manifest.sha256 = manifest.sha256->toUpper();
    // Signs again because the digest was changed after the offer was made; the signature has to
    // match the manifest as it now stands.
    manifest.signatures = {{"p1", m_signingKey.sign(manifest.manifestCanonicalBytes())}};
    EXPECT_EQ(runTask(m_service->downloadAndVerify(manifest, std::make_shared<HttpCancellation>(), {})), packageFile());
    EXPECT_EQ(packageOnDisk(), bytes);
    // Routes are requested in one call for the whole mirror list, not one call per attempt, and
    // are removed once at the end.
    EXPECT_EQ(m_host->added, QList<QStringList>({{missing, good}}));
    EXPECT_EQ(m_host->removed, 1);
    for (const RecordedRequest &request : m_backend.requests()) {
        EXPECT_FALSE(hasApplicationHeader(request)) << request.target.toStdString();
        // Asks mirrors not to compress, so the bytes received are those the digest was computed
        // over.
        EXPECT_EQ(request.header("Accept-Encoding"), "identity");
    }

    // A complete package left here would satisfy the next offer without contacting any mirror, and
    // the failures below would not happen.
    QFile::remove(packageFile());
    // The same wrong mirror is listed twice on purpose: duplicates are not merged, so two
    // identical notes are expected. The file URL is refused because of its scheme and still takes
    // up an attempt, which makes three.
    manifest = offer(bytes, {wrong, wrong, "file://" + m_files.filePath("anything.zip")});
    try {
        runTask(m_service->downloadAndVerify(manifest, std::make_shared<HttpCancellation>(), {}));
        ADD_FAILURE() << "a wrong package was accepted";
    } catch (const UpdateMirrorsExhaustedException &error) {
        const QString note = wrong + ": sha mismatch (got " + digest(package(1000)) + ")";
        ASSERT_EQ(error.notes().size(), 3);
        EXPECT_EQ(error.notes()[0], note);
        EXPECT_EQ(error.notes()[1], note);
        EXPECT_TRUE(error.notes()[2].contains("only http and https")) << error.notes()[2].toStdString();
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("No mirror succeeded after 3 attempts: " + note + " | " + note + " | "));
    }
    EXPECT_FALSE(QFile::exists(packageFile()));
    // A running total over both calls: the failed download removes its routes just as the
    // successful one did.
    EXPECT_EQ(m_host->removed, 2);
}

// Bypass routes are a help, not a requirement. If adding them fails, the download still goes
// ahead, the failure is only logged, and removal is skipped because there is nothing to take back.
TEST_F(AppUpdateServiceTest, RoutesThatCannotBeAddedAreNotRemoved)
{
    const QByteArray bytes = package(1000);
    m_backend.route("GET", "/good.zip", FakeReply{FakeReply::Action::Respond, 200, {}, bytes, {}});
    m_host->refuseAdd = PlatformError("INVALID_ARG", "mirrors required");
    runTask(m_service->downloadAndVerify(offer(bytes, {mirrorUrl(m_originA, "/good.zip")}), std::make_shared<HttpCancellation>(), {}));
    EXPECT_EQ(m_host->removed, 0);
    ASSERT_EQ(m_debugLines.size(), 1);
    EXPECT_TRUE(m_debugLines[0].startsWith("[AppUpdateService] addUpdateBypassRoutes failed: "));

    // A failed removal leaves the result standing.
    m_host->refuseAdd.reset();
    m_host->refuseRemove = PlatformError("X", "y");
    // Clears the first download's result so that the second call has to fetch the package again.
    QFile::remove(packageFile());
    EXPECT_EQ(runTask(m_service->downloadAndVerify(offer(bytes, {mirrorUrl(m_originA, "/good.zip")}),
                                                   std::make_shared<HttpCancellation>(), {})),
              packageFile());
    EXPECT_TRUE(m_debugLines.last().startsWith("[AppUpdateService] removeUpdateBypassRoutes failed: "));
}

// Covers what happens when a file from an earlier attempt is already in the package's place. How
// much of it is there, whether the offer gives a size, and how the server treats a range decide
// between no request, a resumed one and a full one.
TEST_F(AppUpdateServiceTest, ALeftoverIsReusedResumedOrReplaced)
{
    const QByteArray bytes = package();
    const qsizetype half = bytes.size() / 2;
    m_backend.route("GET", "/pkg.zip", [&](const RecordedRequest &request) {
        const QByteArray range = request.header("Range");
        if (range.startsWith("bytes=")) {
            // Cuts the offset out of an open-ended range: "bytes=500-" has 10 characters, so
            // taking 3 from position 6 gives "500". An offset equal to the package size yields an
            // empty 206 body, which the case without a size relies on.
            const qsizetype from = range.mid(6, range.size() - 7).toLongLong();
            return FakeReply{FakeReply::Action::Respond, 206, {}, bytes.mid(from), {}};
        }
        return FakeReply{FakeReply::Action::Respond, 200, {}, bytes, {}};
    });
    m_backend.route("GET", "/whole.zip", FakeReply{FakeReply::Action::Respond, 200, {}, bytes, {}});
    const QString resumable = mirrorUrl(m_originA, "/pkg.zip");
    const QString wholeOnly = mirrorUrl(m_originB, "/whole.zip");
    const auto download = [&](const AppUpdateManifest &manifest) {
        return runTask(m_service->downloadAndVerify(manifest, std::make_shared<HttpCancellation>(), {}));
    };

    // Complete, with a size given: no request at all.
    writeLeftover(bytes);
    EXPECT_EQ(download(offer(bytes, {resumable})), packageFile());
    EXPECT_TRUE(m_backend.requests().isEmpty());

    // Complete, without a size: asked from its end on.
    AppUpdateManifest sizeless = offer(bytes, {resumable});
    // The offer is not signed again after this change, so the step also depends on the signed
    // bytes not covering sizeBytes.
    sizeless.sizeBytes.reset();
    download(sizeless);
    ASSERT_EQ(m_backend.requests().size(), 1);
    EXPECT_EQ(m_backend.requests()[0].header("Range"), "bytes=" + QByteArray::number(bytes.size()) + "-");

    // Half there: one range request, appended.
    m_backend.clearRequests();
    writeLeftover(bytes.left(half));
    download(offer(bytes, {resumable}));
    ASSERT_EQ(m_backend.requests().size(), 1);
    // The offset equals the number of bytes on disk. One less would repeat a byte and one more
    // would leave a gap, and either would break the digest.
    EXPECT_EQ(m_backend.requests()[0].header("Range"), "bytes=" + QByteArray::number(half) + "-");
    EXPECT_EQ(packageOnDisk(), bytes);

    // A server that ignores the range replaces the file from its start.
    m_backend.clearRequests();
    writeLeftover(bytes.left(half));
    download(offer(bytes, {wholeOnly}));
    // Appending the full 200 body to the existing half would give one and a half packages, so
    // equality proves that the file was started over.
    EXPECT_EQ(packageOnDisk(), bytes);

    // Long enough but wrong: the first mirror's turn goes on the digest alone, the second downloads it whole.
    m_backend.clearRequests();
    // Builds a file 3 bytes longer than the package (10 more, then 7 cut from the front) with
    // shifted content. Being at least as long as the offer's size, it is judged by its digest
    // without a request.
    writeLeftover(package(bytes.size() + 10).mid(7));
    download(offer(bytes, {resumable, wholeOnly}));
    ASSERT_EQ(m_backend.requests().size(), 1);
    EXPECT_EQ(m_backend.requests()[0].path, "/whole.zip");
    // No range may be sent here: the rejected leftover has to be gone before the second mirror is
    // asked, or its bytes would be kept.
    EXPECT_TRUE(m_backend.requests()[0].header("Range").isEmpty());
    EXPECT_EQ(packageOnDisk(), bytes);
}

// Progress is reported against the whole package, including bytes from an earlier attempt, and
// only when the response itself allows a total to be worked out. Where it does not, the callback
// stays silent instead of guessing.
TEST_F(AppUpdateServiceTest, ProgressCountsEarlierBytesAndNeedsAKnownUncompressedLength)
{
    const QByteArray bytes = package(3 * 1048576);
    const qint64 existing = 1048576;
    // Serves only the missing 2 MiB of a 3 MiB package. The first event must therefore already
    // stand at 1 MiB or more, a fraction of at least one third, and the total must be 3145728, not
    // the length of this response.
    m_backend.route("GET", "/ranged.zip", FakeReply::stream(206, {}, bytes.mid(existing), 1ms, true));
    // Sent without a length. The offer does give a size, but that is not used as a substitute, so
    // no events are expected.
    m_backend.route("GET", "/unsized.zip", FakeReply::stream(200, {}, bytes, 1ms, false));
    const QByteArray gzipped = gzipCompress(bytes);
    // Has a length, but one that counts compressed bytes, so it is not used as a total either.
    m_backend.route("GET", "/gzip.zip", FakeReply::stream(200, {{"Content-Encoding", "gzip"}}, gzipped, 1ms, true));

    struct Event {
        double fraction;
        qint64 received;
        qint64 total;
    };
    QList<Event> events;
    const auto record = [&events](double fraction, qint64 received, qint64 total) {
        events.append({fraction, received, total});
    };
    writeLeftover(bytes.left(existing));
    runTask(m_service->downloadAndVerify(offer(bytes, {mirrorUrl(m_originA, "/ranged.zip")}), std::make_shared<HttpCancellation>(), record));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_GE(events.first().received, existing);
    for (const Event &event : events) {
        EXPECT_EQ(event.total, bytes.size());
        EXPECT_DOUBLE_EQ(event.fraction, double(event.received) / double(bytes.size()));
    }
    EXPECT_EQ(events.last().received, bytes.size());

    events.clear();
    // With the finished package still there no download would take place, and the empty event list
    // would prove nothing.
    QFile::remove(packageFile());
    runTask(m_service->downloadAndVerify(offer(bytes, {mirrorUrl(m_originA, "/unsized.zip")}), std::make_shared<HttpCancellation>(), record));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(packageOnDisk(), bytes);

    // A compressed answer is stored as sent: its digest is the compressed bytes' one.
    QFile::remove(packageFile());
    runTask(m_service->downloadAndVerify(offer(gzipped, {mirrorUrl(m_originA, "/gzip.zip")}), std::make_shared<HttpCancellation>(), record));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(packageOnDisk(), gzipped);
}

// The one cancellation object covers the whole call, not just the current mirror. Cancelling
// therefore ends as an exhausted mirror list, with a note for each mirror, and cleanup still runs:
// the partial file goes and the routes are removed once.
TEST_F(AppUpdateServiceTest, ACancelMidDownloadLeavesNoFileAndRemovesTheRoutesOnce)
{
    const QByteArray bytes = package(4 * 1048576);
    // The pauses between chunks keep the 4 MiB transfer running long enough for the cancel to land
    // before it completes.
    m_backend.route("GET", "/slow.zip", FakeReply::stream(200, {}, bytes, 20ms, true));
    const auto cancellation = std::make_shared<HttpCancellation>();
    const QString slow = mirrorUrl(m_originA, "/slow.zip");
    try {
        runTask(m_service->downloadAndVerify(offer(bytes, {slow, mirrorUrl(m_originB, "/slow.zip")}), cancellation,
                                             [&](double, qint64, qint64) { cancellation->cancel("user"); }),
                30s);
        ADD_FAILURE() << "the cancelled download succeeded";
    } catch (const UpdateMirrorsExhaustedException &error) {
        ASSERT_EQ(error.notes().size(), 2);
        EXPECT_TRUE(error.notes()[0].startsWith(slow + ": ")) << error.notes()[0].toStdString();
        EXPECT_TRUE(error.notes()[0].contains("canceled")) << error.notes()[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(packageFile()));
    EXPECT_EQ(m_host->removed, 1);
    // The second mirror failed at once, unasked.
    EXPECT_EQ(m_backend.requests().size(), 1);
}

// Plants a symbolic link where the package would be written. Writing through it would overwrite a
// file elsewhere, so the attempt must fail, remove the link itself and leave its target as it was.
TEST_F(AppUpdateServiceTest, ThePackageStaysInAPrivateFolderAndALinkInItsPlaceIsNotFollowed)
{
    const QByteArray bytes = package(1000);
    m_backend.route("GET", "/good.zip", FakeReply{FakeReply::Action::Respond, 200, {}, bytes, {}});
    const QString outside = m_files.filePath("victim.txt");
    QFile victim(outside);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    // The folder has to exist before the link can be placed in it, so here the service meets an
    // existing folder and not one it has just created.
    QDir().mkpath(m_packageFolder);
    ASSERT_TRUE(QFile::link(outside, packageFile()));

    const AppUpdateManifest manifest = offer(bytes, {mirrorUrl(m_originA, "/good.zip")});
    EXPECT_THROW(runTask(m_service->downloadAndVerify(manifest, std::make_shared<HttpCancellation>(), {})),
                 UpdateMirrorsExhaustedException);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(packageFile()).isSymLink());
    // The masked bits must all be clear: no reading by group or others, and no entering by others.
    EXPECT_EQ(QFileInfo(m_packageFolder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);

    // With the link gone the next attempt works.
    EXPECT_EQ(runTask(m_service->downloadAndVerify(manifest, std::make_shared<HttpCancellation>(), {})), packageFile());
    EXPECT_EQ(QFileInfo(packageFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// Covers the two ends of an update that do not download anything: storing what the health ping
// will later compare, and handing a store link to the launcher.
TEST_F(AppUpdateServiceTest, MarkingAndStoreLinks)
{
    AppUpdateManifest manifest = offer(package(10), {"http://m"});
    m_service->markExpectedVersion(manifest);
    EXPECT_EQ(m_preferences->getInt(AppUpdateService::pendingExpectedVersionKey), 9);
    EXPECT_EQ(m_preferences->getInt(AppUpdateService::pendingFromVersionKey), 8);
    EXPECT_EQ(m_preferences->getString(AppUpdateService::pendingExpectedShaKey), manifest.sha256);

    // Removes the values just written, so that the checks below see only what the second marking
    // stores.
    for (const QString &key : {AppUpdateService::pendingExpectedVersionKey, AppUpdateService::pendingFromVersionKey,
                               AppUpdateService::pendingExpectedShaKey})
        m_preferences->remove(key);
    manifest.versionCode.reset();
    manifest.sha256.reset();
    m_service->markExpectedVersion(manifest);
    EXPECT_FALSE(m_preferences->contains(AppUpdateService::pendingExpectedVersionKey));
    EXPECT_FALSE(m_preferences->contains(AppUpdateService::pendingExpectedShaKey));
    // The starting version is written even without an expected one. That is harmless for the
    // health ping, which does nothing unless the expected version is present.
    EXPECT_EQ(m_preferences->getInt(AppUpdateService::pendingFromVersionKey), 8);

    struct Case {
        std::optional<QString> link;
        bool opens;
        QString expected;
    };
    // A missing link and an empty one give the same error. The file URL fails even though the
    // launcher is set to succeed, so it is refused before the launcher is asked.
    for (const Case &c : {Case{std::nullopt, true, "UpdateInstallException: storeUrl missing in manifest"},
                          Case{"", true, "UpdateInstallException: storeUrl missing in manifest"},
                          Case{"https://store.example/app", false, "UpdateInstallException: Could not launch store URL: https://store.example/app"},
                          Case{"file:///etc/passwd", true, "UpdateInstallException: Could not launch store URL: file:///etc/passwd"},
                          Case{"https://store.example/app", true, ""}}) {
        manifest.storeUrl = c.link;
        m_launcher->opens = c.opens;
        try {
            m_service->openStore(manifest);
            // Reached only when openStore returns normally, which is right just for the last row,
            // the one with no expected text.
            EXPECT_TRUE(c.expected.isEmpty());
        } catch (const UpdateInstallException &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.expected);
        }
    }
    // The two https rows reach the launcher, including the one it refuses; the missing, empty and
    // file links do not.
    EXPECT_EQ(m_launcher->opened.size(), 2);
}

}  // namespace
