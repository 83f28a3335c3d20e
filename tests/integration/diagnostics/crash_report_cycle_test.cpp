// The real marvu with the real application module: a crash leaves the host's report, and the next
// start uploads it to the backend once and deletes it.

#include "support/gunzip.h"

#include "fixtures/fake_backend/fake_backend.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace marvu::fake;

namespace {

// An upper limit for each wait, not a delay: the waits return as soon as their condition holds.
constexpr int PatienceMs = 30000;
const QString CrashBundlePath = QStringLiteral("/api/v1/crash-reports/bundle");

class CrashReportCycleTest : public testing::Test {
protected:
    // Both runs get the same data folder, which is how the second finds the report of the first.
    // The XDG folders keep the user's own files out of it, and both API settings lead to the fake
    // backend.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MARVU_FAKE_VPN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        env.insert("MARVU_RUNTIME_DIR", folder.path());
        env.insert("XDG_DATA_HOME", folder.filePath("data"));
        env.insert("XDG_CACHE_HOME", folder.filePath("cache"));
        env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.insert("MARVU_API_BASE", base);
        env.insert("MARVU_MIRROR_BASES", base);
        return env;
    }

    QStringList crashReports() const
    {
        return QDir(folder.filePath("data/marvu/crashes")).entryList({"*.dmp"}, QDir::Files);
    }

    QTemporaryDir folder;
    FakeBackend backend;
    // This initialiser starts the backend listening, so backend has to be declared above it.
    QString base = backend.listen().toString() + QStringLiteral("/api/v1");
};

TEST_F(CrashReportCycleTest, TheNextStartUploadsTheHostsCrashReportOnceAndDeletesIt)
{
    if (!MARVU_TEST_HOOKS_BUILT)
        GTEST_SKIP() << "built without the test crash trigger";
    backend.route("POST", CrashBundlePath, FakeReply::json(201, "{}"));

    QProcess crashing;
    QProcessEnvironment crashEnv = environment();
    crashEnv.insert("MARVU_TEST_CRASH", "segv");
    crashing.setProcessEnvironment(crashEnv);
    crashing.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    crashing.start(MARVU_HOST_PROGRAM);
    ASSERT_TRUE(crashing.waitForFinished(PatienceMs));
    ASSERT_EQ(crashing.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(crashReports().size(), 1);

    // Started without MARVU_TEST_CRASH, so this run keeps going until it is killed below.
    QProcess next;
    next.setProcessEnvironment(environment());
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(MARVU_HOST_PROGRAM);
    ASSERT_TRUE(next.waitForStarted(PatienceMs));
    // qWaitFor handles Qt events while it polls. The results are kept and asserted after the kill,
    // because a failed ASSERT returns at once and would skip the kill.
    const bool uploaded = QTest::qWaitFor([&] { return !backend.requestsTo("POST", CrashBundlePath).isEmpty(); }, PatienceMs);
    const bool deleted = QTest::qWaitFor([&] { return crashReports().isEmpty(); }, PatienceMs);
    // Leaves time for a second upload to arrive, so that the count of exactly one request means
    // something.
    QTest::qWait(200);
    next.kill();
    next.waitForFinished(PatienceMs);
    ASSERT_TRUE(uploaded);
    EXPECT_TRUE(deleted);

    const QList<RecordedRequest> requests = backend.requestsTo("POST", CrashBundlePath);
    ASSERT_EQ(requests.size(), 1);
    const QList<FormPart> parts = requests.first().multipartParts();
    // Metadata and bundle, with no third part: the crash text travels inside the bundle's logs.
    ASSERT_EQ(parts.size(), 2);
    const auto metadata = nlohmann::ordered_json::parse(parts[0].data.toStdString());
    EXPECT_EQ(metadata["trigger"], "windows_seh");
    const auto bundle = nlohmann::ordered_json::parse(marvu::test::gunzip(parts[1].data).toStdString());
    const std::string report = bundle["logs"]["nativeCrash"].get<std::string>();
    EXPECT_NE(report.find("signal: 11 (SIGSEGV)"), std::string::npos) << report;
    // Lists files of any name, whereas crashReports() sees only *.dmp.
    EXPECT_TRUE(QDir(folder.filePath("data/marvu/crashes")).entryList(QDir::Files).isEmpty()) << "nor its attempts file";
}

}  // namespace
