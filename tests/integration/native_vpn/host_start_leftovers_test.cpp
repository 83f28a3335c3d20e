// Runs the real marvu (a copy in an install folder of its own, beside the probe module) in the namespace.

#include "netns_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

namespace marvu {
namespace {

using netns::commandOutput;
using testing::Not;
using testing::HasSubstr;

constexpr int kPatienceMs = 15000;

class HostStartLeftoversTest : public netns::NetnsTest {
protected:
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

    QTemporaryDir folder;
};

TEST_F(HostStartLeftoversTest, ALeftoverTun2socksAndAStaleDeviceAreGoneAfterTheHostStarts)
{
    // What a run that crashed leaves: its tun2socks still running, and a TUN device named marvu.
    QProcess leftover;
    leftover.start(install("tun2socks"), {"-device", "tun://t2sold", "-proxy", "socks5://127.0.0.1:10808"});
    ASSERT_TRUE(leftover.waitForStarted());
    for (int attempt = 0; attempt < 500 && !netns::commandSucceeds({"/usr/sbin/ip", "link", "show", "t2sold"}); ++attempt)
        QThread::msleep(10);
    commandOutput({"/usr/sbin/ip", "tuntap", "add", "dev", "marvu", "mode", "tun"});
    const std::string routesBefore = netns::routingSnapshot();
    const std::string rulesetBefore = netns::nftRuleset();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MARVU_RUNTIME_DIR", folder.path());
    env.insert("XDG_DATA_HOME", folder.filePath("data"));
    env.insert("MARVU_PROBE_OUT", folder.filePath("probe.txt"));
    env.insert("MARVU_PROBE_QUIT", "1");
    env.remove("MARVU_FAKE_VPN");
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(install("marvu"), {});
    ASSERT_TRUE(host.waitForFinished(kPatienceMs));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    QFile probe(folder.filePath("probe.txt"));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly)) << "the host never started the application module";
    EXPECT_THAT(probe.readAll().toStdString(), HasSubstr("title=MARVU"));

    EXPECT_TRUE(leftover.waitForFinished(kPatienceMs)) << "the leftover tun2socks still runs";
    const std::string links = commandOutput({"/usr/sbin/ip", "-o", "link", "show"});
    EXPECT_THAT(links, Not(HasSubstr("marvu")));
    EXPECT_THAT(links, Not(HasSubstr("t2sold")));
    EXPECT_EQ(netns::routingSnapshot(), routesBefore);
    EXPECT_EQ(netns::nftRuleset(), rulesetBefore);
}

}  // namespace
}  // namespace marvu
