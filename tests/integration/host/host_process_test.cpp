// Runs the real marvu (a copy beside the probe module) as a child process on the offscreen platform.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Upper limit in milliseconds for a single wait on a child process; a wait ends as soon as its
// condition holds.
constexpr int kStartMs = 10000;

// Starts the host as a separate process and judges it from outside: by its exit, the report its
// probe module writes and the crash files it leaves. Each test has a temporary folder of its own,
// removed with the fixture.
class HostProcessTest : public testing::Test {
protected:
    // A process environment of its own: lock folder, data folder and probe report. The VPN platform is
    // the recording fake: these tests run on this machine's own network.
    QProcessEnvironment environment(const QString &probeReport) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MARVU_FAKE_VPN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The lock folder belongs to the test, so a marvu already running on the machine does not
        // count as the first instance. Two hosts started in one test share it, which the
        // second-start test relies on.
        env.insert("MARVU_RUNTIME_DIR", folder.path());
        env.insert("XDG_DATA_HOME", folder.filePath("data"));
        env.insert("MARVU_PROBE_OUT", probeReport);
        return env;
    }

    void start(QProcess &process, const QProcessEnvironment &env, const QStringList &arguments = {}) const
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(MARVU_PROBE_HOST, arguments);
        ASSERT_TRUE(process.waitForStarted(kStartMs)) << process.errorString().toStdString();
    }

    // A report that does not exist yet reads as an empty list, so a test can poll for a line
    // before the child has written anything.
    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QString report(const char *name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

TEST_F(HostProcessTest, ModuleGetsTheArgumentsAndReachesTheChannel)
{
    QProcessEnvironment env = environment(report("probe.txt"));
    // The last name differs from startVpn in its first letter alone and must come back as
    // notImplemented: method names are matched by case.
    env.insert("MARVU_PROBE_CALLS", "getAbi,startVpn,getNativeLibDir,StartVpn");
    env.insert("MARVU_PROBE_QUIT", "1");
    QProcess host;
    // A space, quotation marks and a character outside ASCII must reach the module unchanged, as
    // separate arguments; the probe joins them with a bar.
    start(host, env, {"-reverse", "two words", "\"quoted\"", "\u4e2d"});
    ASSERT_TRUE(host.waitForFinished(kStartMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);

    const QStringList probe = lines(report("probe.txt"));
    // The first three lines are compared in order, while the channel answers below may stand
    // anywhere in the report.
    EXPECT_EQ(probe.mid(0, 3), (QStringList{"arguments=-reverse|two words|\"quoted\"|\u4e2d", "title=MARVU",
                                            "geometry=10,10 1280x720"}));
    const QString hostDir = QFileInfo(MARVU_PROBE_HOST).absolutePath();
    for (const QString &answer : {QString("getAbi=success(linux-amd64)"), QString("startVpn=success(true)"),
                                  "getNativeLibDir=success(" + hostDir + ")", QString("StartVpn=notImplemented")})
        EXPECT_TRUE(probe.contains(answer)) << answer.toStdString() << "\n" << probe.join('\n').toStdString();
}

TEST_F(HostProcessTest, ChineseInterfaceLanguageTitlesTheWindowKestavon)
{
    QProcessEnvironment env = environment(report("probe.txt"));
    // Both variables replace what the machine has set, so its own language cannot decide the
    // title.
    env.insert("LANGUAGE", "zh_TW");
    env.insert("LC_ALL", "zh_TW.UTF-8");
    env.insert("MARVU_PROBE_QUIT", "1");
    QProcess host;
    start(host, env);
    ASSERT_TRUE(host.waitForFinished(kStartMs));
    EXPECT_TRUE(lines(report("probe.txt")).contains("title=KestavonVPN"));
}

TEST_F(HostProcessTest, SecondStartRaisesTheFirstAndExitsWithZero)
{
    QProcessEnvironment firstEnv = environment(report("first.txt"));
    firstEnv.insert("MARVU_PROBE_MINIMIZE", "1");
    QProcess first;
    start(first, firstEnv);
    // The second host may start only once the first reports that it is ready; before that the
    // first might not hold the lock yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(report("first.txt")).contains("ready=1"); }, kStartMs));

    QProcess second;
    // The second host writes to a report of its own, so the mere existence of that file would show
    // that it loaded the module.
    start(second, environment(report("second.txt")));
    ASSERT_TRUE(second.waitForFinished(kStartMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(report("second.txt"))) << "the second start loaded the module";

    EXPECT_TRUE(QTest::qWaitFor([&] { return lines(report("first.txt")).contains("raised=1"); }, kStartMs));
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first host was not told to quit. It is killed and waited for here, before its QProcess
    // and the folder go away.
    first.kill();
    first.waitForFinished(kStartMs);
}

TEST_F(HostProcessTest, ALockFolderOthersCanWriteStopsTheStart)
{
    const QString shared = folder.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Qt keeps one hexadecimal digit each for owner, user, group and other, so 0x7777 lets
    // everyone read, write and enter the folder.
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::Permissions(0x7777)));
    QProcessEnvironment env = environment(report("probe.txt"));
    env.insert("MARVU_RUNTIME_DIR", shared);
    QProcess host;
    start(host, env);
    ASSERT_TRUE(host.waitForFinished(kStartMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 1 is a refusal to start, not a crash; nothing in this environment
    // asks the host to quit.
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(report("probe.txt"))) << "the host started without its single-instance lock";
}

TEST_F(HostProcessTest, CrashLeavesATextReportInTheCrashesFolder)
{
    if (!MARVU_TEST_HOOKS_BUILT)
        GTEST_SKIP() << "built without the test crash trigger";
    QProcessEnvironment env = environment(report("probe.txt"));
    env.insert("MARVU_TEST_CRASH", "segv");
    QProcess host;
    start(host, env);
    ASSERT_TRUE(host.waitForFinished(kStartMs));
    // QProcess reports a crash when a signal ended the child, so writing the report must not turn
    // the crash into an ordinary exit.
    EXPECT_EQ(host.exitStatus(), QProcess::CrashExit);

    const QDir crashes(folder.filePath("data/marvu/crashes"));
    const QStringList reports = crashes.entryList(QDir::Files);
    ASSERT_EQ(reports.size(), 1) << reports.join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression("^crash-\\d{8}-\\d{6}\\.dmp$").match(reports.first()).hasMatch())
        << reports.first().toStdString();

    QFile file(crashes.filePath(reports.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("signal: 11 (SIGSEGV)\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("address: 0x0000000000000010\n")) << text.toStdString();
    const qsizetype backtrace = text.indexOf("backtrace:\n");
    ASSERT_GE(backtrace, 0);
    // The text counted starts at the heading, which brings one line break itself, so three mean at
    // least two more lines below it.
    EXPECT_GE(text.mid(backtrace).count('\n'), 3) << "no frames";
}

TEST_F(HostProcessTest, AStackOverflowOnAWorkerThreadStillLeavesAReport)
{
    if (!MARVU_TEST_HOOKS_BUILT)
        GTEST_SKIP() << "built without the test crash trigger";
    QProcessEnvironment env = environment(report("probe.txt"));
    // A signal handler normally runs on the stack of the thread that faulted, and here that stack
    // is full. The report can be written only if the worker has an alternate signal stack, which
    // Linux sets for each thread separately.
    env.insert("MARVU_TEST_CRASH", "worker-stack-overflow");
    QProcess host;
    start(host, env);
    ASSERT_TRUE(host.waitForFinished(kStartMs));
    EXPECT_EQ(host.exitStatus(), QProcess::CrashExit);

    const QDir crashes(folder.filePath("data/marvu/crashes"));
    const QStringList reports = crashes.entryList(QDir::Files);
    ASSERT_EQ(reports.size(), 1) << "no report: the handler had no stack to run on";
    QFile file(crashes.filePath(reports.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("signal: 11 (SIGSEGV)\n")) << text.toStdString();
    EXPECT_FALSE(text.contains(QString("thread: %1\n").arg(host.processId()))) << "not the worker thread";
}

}  // namespace
