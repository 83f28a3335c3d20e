#include "linux/linux_network_config.h"
#include "netns_test.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace marvu {
namespace {

using testing::HasSubstr;

// The stand-in started as the host starts tun2socks: its standard output is the log file.
class Tun2socksStandinTest : public netns::NetnsTest {
protected:
    void start(const QStringList &environment = {},
               const QStringList &arguments = {"-device", "tun://marvu", "-proxy", "socks5://127.0.0.1:10808",
                                                "-loglevel", "warn"})
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Splits at the first equals sign only, so "A=b=c" would set A to "b=c". The entries are
        // laid over the inherited environment.
        for (const QString &entry : environment)
            variables.insert(entry.section('=', 0, 0), entry.section('=', 1));
        process.setProcessEnvironment(variables);
        // Has to be set before the start. Because the output goes straight to a file, log() can
        // read it while the process is still running.
        process.setStandardOutputFile(logPath());
        process.start(MARVU_TUN2SOCKS_STANDIN, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    QString logPath() const { return folder.filePath("tun2socks.log"); }

    std::string log() const
    {
        std::ifstream file(logPath().toStdString());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Polls for the stand-in's first log line, which it writes once the device is (or would be) there.
    bool waitForStartLine()
    {
        // At 10 ms per round, 500 rounds limit the wait to about five seconds.
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (log().find("[STACK] tun://marvu") != std::string::npos)
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(10);
        }
        return false;
    }

    LinuxNetworkConfig network;
    QTemporaryDir folder;
    // Declared after the folder so that it is destroyed first: a process still running after a
    // failed assertion is killed before the directory with its log is removed.
    QProcess process;
};

TEST_F(Tun2socksStandinTest, CreatesTheDeviceLogsAndStopsOnTheSignal)
{
    start();
    ASSERT_TRUE(waitForStartLine()) << log();
    EXPECT_TRUE(network.linkIndex("marvu").has_value());
    EXPECT_THAT(netns::commandOutput({"/usr/sbin/ip", "-d", "link", "show", "marvu"}), HasSubstr("tun type tun"));

    process.terminate();
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_THAT(log(), HasSubstr("stopped by"));
    EXPECT_EQ(network.linkIndex("marvu"), std::nullopt);
}

TEST_F(Tun2socksStandinTest, DiesByItselfWhenToldTo)
{
    start({"MARVU_TUN2SOCKS_EXIT_AFTER_MS=50"});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_THAT(log(), HasSubstr("exiting on its own"));
    EXPECT_EQ(network.linkIndex("marvu"), std::nullopt);
}

TEST_F(Tun2socksStandinTest, NeverCreatesTheDeviceWhenToldTo)
{
    start({"MARVU_TUN2SOCKS_NO_DEVICE=1"});
    ASSERT_TRUE(waitForStartLine());
    // The start line appears here too, so that line alone is no proof that a device exists.
    EXPECT_EQ(network.linkIndex("marvu"), std::nullopt);
    process.terminate();
    EXPECT_TRUE(process.waitForFinished());
}

TEST_F(Tun2socksStandinTest, IgnoresTheStopSignalWhenToldTo)
{
    start({"MARVU_TUN2SOCKS_IGNORE_STOP=1"});
    ASSERT_TRUE(waitForStartLine());
    process.terminate();
    // The signal is sent only after the start line, since one arriving earlier could end a process
    // that had not yet begun to ignore it. Still running after 200 ms counts as ignoring it.
    EXPECT_FALSE(process.waitForFinished(200));
    process.kill();
    EXPECT_TRUE(process.waitForFinished());
    // A kill can't be ignored, and Qt reports a process ended by a signal as a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

TEST_F(Tun2socksStandinTest, RejectsACommandLineTun2socksWouldReject)
{
    // Each row breaks one rule: no tun scheme, a proxy that isn't socks5, an unknown log level, an
    // unknown option, and no device at all.
    const std::vector<QStringList> commandLines{
        {"-device", "marvu", "-proxy", "socks5://127.0.0.1:10808"},
        {"-device", "tun://marvu", "-proxy", "http://127.0.0.1:10808"},
        {"-device", "tun://marvu", "-proxy", "socks5://127.0.0.1:10808", "-loglevel", "loud"},
        {"-device", "tun://marvu", "-proxy", "socks5://127.0.0.1:10808", "-bogus", "1"},
        {"-proxy", "socks5://127.0.0.1:10808"},
    };
    for (const QStringList &arguments : commandLines) {
        QProcess rejected;
        rejected.start(MARVU_TUN2SOCKS_STANDIN, arguments);
        ASSERT_TRUE(rejected.waitForFinished());
        // Exit code 2 sets a rejected command line apart from 1 for dying by itself and 0 for a
        // requested stop.
        EXPECT_EQ(rejected.exitCode(), 2) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(network.linkIndex("marvu"), std::nullopt);
}

}  // namespace
}  // namespace marvu
