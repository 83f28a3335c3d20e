/*
 * Runs the host window against a probe module that writes what it receives into a report file, and
 * against a platform that records its calls. The fixture passes the report path and the method to
 * call through the environment, then the tests poll the report while the Qt event loop runs.
 * Between them they cover a normal start and end, a host with no VPN platform, and a module that
 * cannot be loaded.
 */
#include "host_window.h"

#include <fake/recording_native_vpn_platform.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace marvu {
namespace {

// The host window over the probe module, which reports what it received and the answers it heard.
class HostWindowTest : public testing::Test {
protected:
    HostWindowTest()
    {
        // Set in the constructor, so the variables are in place before a test body creates its
        // window.
        qputenv("MARVU_PROBE_OUT", probeReport().toUtf8());
        qputenv("MARVU_PROBE_CALLS", "getAbi");
    }

    ~HostWindowTest() override
    {
        qunsetenv("MARVU_PROBE_OUT");
        qunsetenv("MARVU_PROBE_CALLS");
    }

    QString probeReport() const { return folder.filePath("probe.txt"); }

    QStringList reportLines() const
    {
        QFile file(probeReport());
        // A report that does not exist yet reads as no lines, so a polling test goes on waiting.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    HostWindow::Options options(NativeVpnPlatform *vpnPlatform) const
    {
        return {MARVU_PROBE_MODULE, {"-reverse", "two words", "\u00fc"}, "MARVU", "/opt/marvu", vpnPlatform};
    }

    QTemporaryDir folder;
    RecordingNativeVpnPlatform platform;
};

TEST_F(HostWindowTest, StartsWithATeardownThenHandsTheModuleItsArgumentsAndChannels)
{
    HostWindow window(options(&platform));
    window.create();
    EXPECT_EQ(platform.calls(), QStringList{"teardown"}) << "one teardown before anything else";
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportLines().contains("getAbi=success(linux-amd64)"); }, 5000))
        << reportLines().join('\n').toStdString();
    // Waiting for the getAbi line first means these three are compared after the probe has got
    // that far.
    EXPECT_EQ(reportLines().mid(0, 3),
              (QStringList{"arguments=-reverse|two words|\u00fc", "title=MARVU", "geometry=10,10 1280x720"}));

    window.destroyWindow();
    EXPECT_EQ(platform.calls(), (QStringList{"teardown", "teardown"})) << "one teardown when the window goes";
    // Destroying a window twice must add no third teardown.
    window.destroyWindow();
    EXPECT_EQ(platform.calls().size(), 2);
}

TEST_F(HostWindowTest, WithoutAVpnPlatformTheChannelIsNotImplemented)
{
    HostWindow window(options(nullptr));
    window.create();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reportLines().contains("getAbi=notImplemented"); }, 5000))
        << reportLines().join('\n').toStdString();
}

TEST_F(HostWindowTest, AModuleThatCannotLoadFailsTheCreation)
{
    HostWindow::Options broken = options(&platform);
    // The folder "data" is not created, so this path has nothing to load.
    broken.appModulePath = folder.filePath("data/app.so");
    HostWindow window(broken);
    try {
        window.create();
        FAIL() << "created without a module";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString(error.what()).startsWith("load application module " + broken.appModulePath)) << error.what();
    }
}

}  // namespace
}  // namespace marvu
