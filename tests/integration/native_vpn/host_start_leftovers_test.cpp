// Runs the real marvu (a copy in an install folder of its own, beside the probe module) in the namespace:
// what it cleans up at start, and how it undoes a tunnel when it is told to end.

#include "linux/proc_leftover_processes.h"
#include "netns_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>

#include <unistd.h>

namespace marvu {
namespace {

using netns::commandOutput;
using testing::Not;
using testing::HasSubstr;

// Upper limit for one wait on a process. The polling loops for the probe's report reach the same
// 15 seconds with 1500 looks, 10 ms apart.
constexpr int kPatienceMs = 15000;

class HostInNetnsTest : public netns::NetnsTest {
protected:
    // A skip in the base's SetUp returns from that function alone, so it has to be asked for here
    // before files are copied. QFile::copy keeps the permissions, which leaves the copies
    // executable.
    void SetUp() override
    {
        netns::NetnsTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir().mkpath(install("data")));
        ASSERT_TRUE(QFile::copy(MARVU_PROBE_HOST, install("marvu")));
        ASSERT_TRUE(QFile::copy(MARVU_PROBE_MODULE, install("data/app.so")));
        ASSERT_TRUE(QFile::copy(MARVU_TUN2SOCKS_STANDIN, install("tun2socks")));
    }

    QString install(const QString &name) const { return folder.filePath("install/" + name); }

    // Starts from the environment of the test run and overrides what has to be private to the
    // test. MARVU_FAKE_VPN is removed because it could be inherited from there, and these tests
    // need the real tunnel.
    QProcessEnvironment hostEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MARVU_RUNTIME_DIR", folder.path());
        env.insert("XDG_DATA_HOME", folder.filePath("data"));
        env.insert("MARVU_PROBE_OUT", folder.filePath("probe.txt"));
        env.remove("MARVU_FAKE_VPN");
        return env;
    }

    // Gives an empty string while the file does not exist yet, so callers can poll it from the
    // moment the host starts.
    QString probeReport() const
    {
        QFile probe(folder.filePath("probe.txt"));
        return probe.open(QIODevice::ReadOnly) ? QString::fromUtf8(probe.readAll()) : QString();
    }

    // Searches by the path of this test's own copy, so a tun2socks started from another folder is
    // not counted.
    std::vector<int> tun2socksProcesses() const
    {
        return ProcLeftoverProcesses().find(install("tun2socks").toStdString());
    }

    // Routes of every table, links with their addresses, and the whole nftables ruleset.
    static std::string snapshot() { return netns::routingSnapshot() + netns::linkSnapshot() + netns::nftRuleset(); }

    QTemporaryDir folder;
};

TEST_F(HostInNetnsTest, ALeftoverTun2socksAndAStaleDeviceAreGoneAfterTheHostStarts)
{
    // What a run that crashed leaves: its tun2socks still running, and a TUN device named marvu.
    QProcess leftover;
    // The device is not called marvu, so the leftover process and the stale device made below are
    // two separate things to clean up.
    leftover.start(install("tun2socks"), {"-device", "tun://t2sold", "-proxy", "socks5://127.0.0.1:10808"});
    ASSERT_TRUE(leftover.waitForStarted());
    // Waits up to 5 seconds for the device: the process being started does not mean that it has
    // made its device.
    for (int attempt = 0; attempt < 500 && !netns::commandSucceeds({"/usr/sbin/ip", "link", "show", "t2sold"}); ++attempt)
        QThread::msleep(10);
    // A device added by ip tuntap is persistent: it stays although no process holds it, so ending
    // the leftover process would not remove it.
    commandOutput({"/usr/sbin/ip", "tuntap", "add", "dev", "marvu", "mode", "tun"});
    // Taken before the three routes below are added. To match it at the end, the host must have
    // removed both proto 77 routes, and the test removes the static one itself.
    const std::string routesBefore = netns::routingSnapshot();
    // And its node and update bypass routes, tagged with our protocol number; someone else's stays.
    commandOutput({"/usr/sbin/ip", "route", "add", "203.0.113.7/32", "via", "192.0.2.1", "proto", "77", "metric", "1"});
    commandOutput({"/usr/sbin/ip", "route", "add", "198.51.100.20/32", "via", "192.0.2.1", "proto", "77", "metric", "1"});
    commandOutput({"/usr/sbin/ip", "route", "add", "198.51.100.21/32", "via", "192.0.2.1", "proto", "static"});
    const std::string rulesetBefore = netns::nftRuleset();

    QProcessEnvironment env = hostEnvironment();
    // Makes the run end by itself, so the wait below needs no signal and the cleanup seen
    // afterwards belongs to a plain start and exit.
    env.insert("MARVU_PROBE_QUIT", "1");
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(install("marvu"), {});
    ASSERT_TRUE(host.waitForFinished(kPatienceMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_THAT(probeReport().toStdString(), HasSubstr("title=MARVU"))
        << "the host never started the application module";

    // The leftover is a child of the test, so this wait also collects it once the host has ended
    // it.
    EXPECT_TRUE(leftover.waitForFinished(kPatienceMs)) << "the leftover tun2socks still runs";
    const std::string links = commandOutput({"/usr/sbin/ip", "-o", "link", "show"});
    EXPECT_THAT(links, Not(HasSubstr("marvu")));
    EXPECT_THAT(links, Not(HasSubstr("t2sold")));
    // Fails the test when the host removed someone else's route.
    commandOutput({"/usr/sbin/ip", "route", "del", "198.51.100.21/32", "via", "192.0.2.1", "proto", "static"});
    EXPECT_EQ(netns::routingSnapshot(), routesBefore);
    EXPECT_EQ(netns::nftRuleset(), rulesetBefore);
}

// One way of ending the host. With toTheWholeGroup the signal goes to the host's process group
// instead of the host alone.
struct EndingSignal {
    const char *name;
    int signal;
    bool toTheWholeGroup;  // as a terminal's Ctrl-C reaches every process of the foreground group
};

// Found by GoogleTest through the argument's type; without it a failing case would print the raw
// bytes of the struct.
void PrintTo(const EndingSignal &ending, std::ostream *out)
{
    *out << ending.name;
}

class HostEndedBySignal : public HostInNetnsTest, public testing::WithParamInterface<EndingSignal> {};

// Brings a real tunnel up, ends the host by the signal, and expects routes, links and ruleset to
// read as they did before the host started.
TEST_P(HostEndedBySignal, UndoesTheTunnelAndLeavesNoTun2socks)
{
    const std::string before = snapshot();
    QProcessEnvironment env = hostEnvironment();
    env.insert("MARVU_PROBE_CALLS", "startVpn");
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    // The host leads a group of its own, as a shell's job does.
    host.setChildProcessModifier([] { ::setpgid(0, 0); });
    host.start(install("marvu"), {});
    ASSERT_TRUE(host.waitForStarted(kPatienceMs));
    // The report gains this entry once the call has been answered; a signal sent earlier would
    // test an unfinished connect instead.
    for (int attempt = 0; attempt < 1500 && !probeReport().contains("startVpn="); ++attempt)
        QThread::msleep(10);
    ASSERT_THAT(probeReport().toStdString(), HasSubstr("startVpn=success(true)"));
    const std::vector<int> tun2socks = tun2socksProcesses();
    ASSERT_EQ(tun2socks.size(), 1u);
    // The host has to outlive the signal long enough to undo the tunnel in its own order. A
    // tun2socks in the same group would get Ctrl-C at the same moment and take the device away
    // meanwhile.
    EXPECT_NE(::getpgid(tun2socks.front()), ::getpgid(static_cast<pid_t>(host.processId())))
        << "tun2socks shares the host's process group, so the group's signal reaches it too";
    // Guards the comparison at the end: if the tunnel changed nothing, equal snapshots would prove
    // nothing.
    EXPECT_NE(snapshot(), before);

    const pid_t target = static_cast<pid_t>(host.processId());
    // A negative pid makes kill address the process group of that number. This works because the
    // child made itself a group leader, and it keeps the signal away from the test process.
    ASSERT_EQ(::kill(GetParam().toTheWholeGroup ? -target : target, GetParam().signal), 0);

    ASSERT_TRUE(host.waitForFinished(kPatienceMs));
    // Qt reports CrashExit for a process killed by a signal, so NormalExit means that the host
    // handled it and left by itself.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << "the signal ended the host without its teardown";
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(tun2socksProcesses().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, HostEndedBySignal,
                         testing::Values(EndingSignal{"SIGTERM", SIGTERM, false}, EndingSignal{"SIGHUP", SIGHUP, false},
                                         EndingSignal{"CtrlC", SIGINT, true}),
                         [](const testing::TestParamInfo<EndingSignal> &info) { return std::string(info.param.name); });

TEST_F(HostInNetnsTest, LosingTheDisplayStillUndoesTheTunnel)
{
    // An X server of the test's own on a free display; it writes the display's number once it listens.
    QProcess display;
    // The shell only opens descriptor 3 on the file; exec then replaces it, so the later kill hits
    // Xvfb itself and not a shell around it.
    display.start("/bin/sh", {"-c", "exec /usr/bin/Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x900x24 3>'"
                                        + folder.filePath("display") + "'"});
    ASSERT_TRUE(display.waitForStarted(kPatienceMs));
    QString number;
    // The final newline marks the number as complete; a file read too early could be empty or hold
    // part of it.
    for (int attempt = 0; attempt < 1500 && !number.endsWith('\n'); ++attempt) {
        QThread::msleep(10);
        QFile file(folder.filePath("display"));
        if (file.open(QIODevice::ReadOnly))
            number = QString::fromUtf8(file.readAll());
    }
    ASSERT_TRUE(number.endsWith('\n')) << "Xvfb did not start";

    const std::string before = snapshot();
    QProcessEnvironment env = hostEnvironment();
    // Replaces the offscreen platform of hostEnvironment, which has no display connection that
    // could be lost.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", ":" + number.trimmed());
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("MARVU_PROBE_CALLS", "startVpn");
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(install("marvu"), {});
    ASSERT_TRUE(host.waitForStarted(kPatienceMs));
    for (int attempt = 0; attempt < 1500 && !probeReport().contains("startVpn="); ++attempt)
        QThread::msleep(10);
    ASSERT_THAT(probeReport().toStdString(), HasSubstr("startVpn=success(true)"));
    EXPECT_NE(snapshot(), before);

    // kill() sends SIGKILL, so the server closes nothing in order and the host sees its connection
    // break. Unlike the signal cases, this one does not check how the host exits, just that it
    // ends and leaves nothing behind.
    display.kill();
    display.waitForFinished(kPatienceMs);

    ASSERT_TRUE(host.waitForFinished(kPatienceMs));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(tun2socksProcesses().empty());
}

}  // namespace
}  // namespace marvu
