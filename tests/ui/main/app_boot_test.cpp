/*
 * Runs the application's start in a view and checks what it shows, logs and uploads. A test takes
 * the fixture's settings, builds a boot object from them and starts it on the fixture's view.
 * Errors raised afterwards are followed to the fake backend, where the recorded multipart request
 * is unpacked and compared. The log, folder and backend belong to the fixture while the boot
 * object is local to the test, so they outlive it. Uploads are asynchronous, so the tests wait for
 * them.
 */
#include "fixtures/fake_backend/fake_backend.h"
#include "main/app_boot.h"
#include "services/logger_service.h"
#include "support/gunzip.h"
#include "support/scoped_mirror_bases.h"
#include "utils/build_config.h"
#include "utils/spawn_detached.h"

#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using fake::FakeBackend;
using fake::FakeReply;
using fake::FormPart;

const QString CrashBundlePath = QStringLiteral("/api/v1/crash-reports/bundle");
constexpr int PatienceMs = 20000;

// The module's start in an offscreen view, with its folders in a temporary place and the crash uploads
// going to a fake backend.
class AppBootTest : public testing::Test {
protected:
    AppBootTest()
    {
        // Set before a test body creates its boot object, so that data paths looked up during the
        // start fall into the temporary folder.
        qputenv("XDG_DATA_HOME", m_folder.filePath("data").toLocal8Bit());
        m_backend.route("POST", CrashBundlePath, FakeReply::json(201, "{}"));
    }

    ~AppBootTest() override { qunsetenv("XDG_DATA_HOME"); }

    // The log is passed by address and has to outlive the boot object. Bundles get a folder apart
    // from the crash files, so a test can tell by its being empty that a bundle was removed. The
    // fixed device facts keep the uploads independent of the machine.
    AppBoot::Settings settings()
    {
        AppBoot::Settings settings;
        settings.log = &m_log;
        settings.diagnostics.bundleFolder = m_folder.filePath("cache");
        settings.diagnostics.crashFolder = m_folder.filePath("support/crashes");
        settings.diagnostics.readDevice = [] { return DiagnosticService::DeviceFacts{"desk", "Debian"}; };
        settings.diagnostics.log = &m_log;
        settings.bootstrap = {m_folder.filePath("secure"), 200ms};
        return settings;
    }

    QList<fake::RecordedRequest> uploads() const { return m_backend.requestsTo("POST", CrashBundlePath); }

    // Returns as soon as at least count uploads have arrived, so a surplus one goes unnoticed
    // here. Tests that need an exact number wait a little longer and compare the size.
    bool waitForUploads(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return uploads().size() >= count; }, PatienceMs);
    }

    // Part 0 of an upload is plain JSON and part 1 the gzipped bundle. Both parts must exist, so
    // call these helpers after waitForUploads has succeeded.
    static Json metadataOf(const fake::RecordedRequest &request)
    {
        return Json::parse(request.multipartParts().at(0).data.toStdString());
    }
    static Json bundleOf(const fake::RecordedRequest &request)
    {
        return Json::parse(test::gunzip(request.multipartParts().at(1).data).toStdString());
    }

    QTemporaryDir m_folder;
    FakeBackend m_backend;
    // Declared after m_backend because its initializer calls listen() on it and uses the resulting
    // address. Members are destroyed in reverse order, so the bases go before the backend they
    // point at.
    test::ScopedMirrorBases m_bases{{m_backend.listen().toString() + QStringLiteral("/api/v1")}};
    LoggerService m_log;
    std::unique_ptr<QQuickView> m_view = std::make_unique<QQuickView>();
};

TEST_F(AppBootTest, StartShowsTheRootViewWithoutANestedEventLoopAndItsPagesOnceTheStoreIsChosen)
{
    bool queuedCallRan = false;
    // A zero timer fires once the event loop runs. Had start() run a nested loop, the flag would
    // already be true when it returns.
    QTimer::singleShot(0, [&queuedCallRan] { queuedCallRan = true; });
    AppBoot boot(settings());
    ASSERT_TRUE(boot.start(*m_view));
    EXPECT_FALSE(queuedCallRan) << "the start ran the event loop";
    QQuickItem *root = m_view->rootObject();
    ASSERT_NE(root, nullptr);

    // Without a session bus the file store is chosen at once, so the pages may already be there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("started").toBool(); }, PatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedCallRan; }, PatienceMs));
}

TEST_F(AppBootTest, TheOverridesInEffectAreLoggedRightAfterTheLaunch)
{
    BuildConfig config = BuildConfig::current();
    config.overrideWarnings = {QStringLiteral("MARVU_API_BASE is in effect: http://127.0.0.1:1/api/v1")};
    BuildConfig::override(config);
    AppBoot boot(settings());
    ASSERT_TRUE(boot.start(*m_view));
    // section() counts from 0, so this is the second line of the log; the first is the launch
    // entry.
    EXPECT_TRUE(m_log.snapshot().section('\n', 1, 1).endsWith("W/App: MARVU_API_BASE is in effect: http://127.0.0.1:1/api/v1"))
        << m_log.snapshot().toStdString();
}

TEST_F(AppBootTest, AnEscapingTaskErrorIsLoggedAndUploadedWithoutTheTokenItCarried)
{
    AppBoot boot(settings());
    ASSERT_TRUE(boot.start(*m_view));
    EXPECT_TRUE(m_log.snapshot().section('\n', 0, 0).endsWith("I/App: launch")) << m_log.snapshot().toStdString();

    // The co_return is not reached, but it makes the lambda a coroutine: the exception is then
    // raised inside the task instead of leaving a plain function call. The test does not await the
    // task, so the error has to be caught by the detached path.
    spawnDetached([]() -> QCoro::Task<> {
        throw std::runtime_error("refresh failed: Authorization: Bearer sekrit-token-123\nsecond line");
        co_return;
    });
    ASSERT_TRUE(waitForUploads(1));
    const fake::RecordedRequest request = uploads().first();
    EXPECT_TRUE(request.header("Authorization").isEmpty());
    EXPECT_FALSE(request.body.contains("sekrit"));
    const Json metadata = metadataOf(request);
    // Compared as text, so the key order counts too. The reason stops at the first line break of
    // the message and has *** in place of the token.
    EXPECT_EQ(metadata.dump(), R"({"trigger":"zone_uncaught","appVersionCode":8,"reason":"refresh failed: Authorization: Bearer ***"})");
    const Json bundle = bundleOf(request);
    EXPECT_EQ(bundle["trigger"], "zone_uncaught");
    const std::string crash = bundle["logs"]["nativeCrash"].get<std::string>();
    EXPECT_EQ(crash.find("sekrit"), std::string::npos) << crash;
    EXPECT_NE(crash.find("second line\n"), std::string::npos) << "the whole text, then the (absent) stack";
    EXPECT_EQ(bundle["logs"]["app"].get<std::string>().find("sekrit"), std::string::npos);
    EXPECT_TRUE(m_log.snapshot().contains("E/ZoneError: refresh failed")) << m_log.snapshot().toStdString();
    // The backend can have recorded the request before the client has handled the answer, so the
    // deletion needs a wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(m_folder.filePath("cache")).isEmpty(); }, PatienceMs))
        << "the bundle is deleted after its upload";
}

TEST_F(AppBootTest, APendingCrashIsUploadedOnceAndDeleted)
{
    // The crash file has to be in place before the start, as if an earlier run had left it behind.
    const QString crash = m_folder.filePath("support/crashes/native-1.crash");
    QDir().mkpath(QFileInfo(crash).absolutePath());
    QFile file(crash);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SIGSEGV in libfoo");
    file.close();

    AppBoot boot(settings());
    ASSERT_TRUE(boot.start(*m_view));
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(metadataOf(uploads().first())["trigger"], "jni_signal");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(crash); }, PatienceMs));
    // Gives a second upload time to arrive, since waitForUploads(1) is content with the first.
    QTest::qWait(50);
    EXPECT_EQ(uploads().size(), 1);
}

TEST_F(AppBootTest, OnlyQmlExceptionsReachTheErrorHook)
{
    AppBoot boot(settings());
    ASSERT_TRUE(boot.start(*m_view));
    QQmlComponent component(m_view->engine());
    // Holds two errors: assigning a string to width gives a warning, while the throw in
    // onCompleted is a JavaScript exception. Only the second may lead to an upload, hence the
    // exact count of one below.
    component.setData("import QtQuick\nItem { property var label: \"not a number\"; width: label\n"
                      "    Component.onCompleted: { throw new Error(\"qml boom\") } }",
                      QUrl("qrc:/test/Broken.qml"));
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(waitForUploads(1));
    QTest::qWait(50);
    ASSERT_EQ(uploads().size(), 1) << "the unassignable value is a warning, not a crash";
    EXPECT_EQ(metadataOf(uploads().first())["trigger"], "quorlin_error");
    EXPECT_NE(metadataOf(uploads().first())["reason"].get<std::string>().find("Error: qml boom"), std::string::npos);
    EXPECT_TRUE(m_log.snapshot().contains("E/QuorlinError: ")) << m_log.snapshot().toStdString();
}

TEST_F(AppBootTest, ABuildGuardTextShowsTheMismatchViewInstead)
{
    AppBoot::Settings withMismatch = settings();
    // A filled optional means a mismatch, and its text is expected word for word both in the view
    // and in the log.
    withMismatch.buildGuard = [] { return std::optional<QString>("mirror keys are missing"); };
    AppBoot boot(std::move(withMismatch));
    ASSERT_TRUE(boot.start(*m_view));
    QQuickItem *root = m_view->rootObject();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("color").value<QColor>(), QColor(0x7F, 0x1D, 0x1D));
    const auto *title = root->findChild<QQuickItem *>("title");
    const auto *text = root->findChild<QQuickItem *>("errorText");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(title->property("text").toString(), "Build configuration error");
    EXPECT_EQ(text->property("text").toString(), "mirror keys are missing");
    EXPECT_EQ(root->findChild<QQuickItem *>("statusText"), nullptr) << "no application behind it";
    EXPECT_TRUE(m_log.snapshot().contains("E/BuildGuard: mirror keys are missing")) << m_log.snapshot().toStdString();
}

}  // namespace
}  // namespace marvu
