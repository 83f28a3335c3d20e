// A whole update in a temporary install folder: the real marvu (over the probe module and the
// recording VPN fake) is asked through its channel to launch the real installer, leaves, is
// replaced and started again, and promotes the installer the package staged.

#include "update_test_files.h"
#include "zip_writer.h"

#include <platform/sha256_file.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;
using marvu::testing::ReadFile;
using marvu::testing::ReadLogMessages;
using marvu::testing::WriteFile;

namespace {

// Only reached when something is broken.
constexpr int kPatienceMs = 30000;

const char kStagedInstaller[] = "#!/bin/sh\n# the staged installer\nexit 0\n";

std::string hexDigest(const fs::path &file)
{
    std::string text;
    for (const std::uint8_t byte : marvu::Sha256OfFile(file)) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

void copyProgram(const fs::path &from, const fs::path &to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

class UpdateCycleTest : public testing::Test {
protected:
    void SetUp() override
    {
        copyProgram(MARVU_PROBE_HOST, install / "marvu");
        copyProgram(MARVU_PROBE_MODULE, install / "data/app.so");
    }

    void TearDown() override
    {
        // A host the installer started is not our child; it quits by itself, or here. Most reported hosts
        // have long ended, and their ids may already belong to another test's processes (ids wrap soon
        // where pid_max is 32768): only a process still running this folder's marvu is ended.
        for (const QString &line : reportLines()) {
            if (line.startsWith("pid="))
                killIfStillOurHost(line.mid(4).toInt());
        }
    }

    void killIfStillOurHost(int pid) const
    {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0)
            return;
        // Read after the pidfd pins the process, so that the signal reaches the process checked.
        std::error_code error;
        const fs::path executable = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (!error && executable == install / "marvu")
            ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        ::close(pidfd);
    }

    QProcessEnvironment environment(const fs::path &package) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MARVU_FAKE_VPN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MARVU_RUNTIME_DIR", folder.filePath("run"));
        env.insert("XDG_DATA_HOME", folder.filePath("data"));
        env.insert("MARVU_PROBE_OUT", report());
        env.insert("MARVU_PROBE_CALLS", "launchUpdater");
        env.insert("MARVU_PROBE_QUIT", "1");
        env.insert("MARVU_PROBE_UPDATE_ZIP", QString::fromStdString(package.string()));
        env.insert("MARVU_PROBE_UPDATE_SHA256",
                   fs::exists(package) ? QString::fromStdString(hexDigest(package)).toUpper() : "00");
        return env;
    }

    void start(QProcess &host, const QProcessEnvironment &env) const
    {
        QDir().mkpath(folder.filePath("run"));
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QString::fromStdString((install / "marvu").string()));
        ASSERT_TRUE(host.waitForStarted(kPatienceMs)) << host.errorString().toStdString();
    }

    QString report() const { return folder.filePath("probe.txt"); }

    QStringList reportLines() const
    {
        QFile file(report());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    qsizetype starts() const { return reportLines().filter(QRegularExpression("^arguments=")).size(); }

    QTemporaryDir folder;
    const fs::path install = fs::path(folder.path().toStdString()) / "install";
};

TEST_F(UpdateCycleTest, TheHostHandsOverToTheInstallerWhichInstallsAndStartsTheNewHost)
{
    copyProgram(MARVU_UPDATER_PROGRAM, install / "updater");
    const fs::path package = fs::path(folder.path().toStdString()) / "downloads/update.zip";
    fs::create_directories(package.parent_path());
    marvu::testing::ZipWriter zip;
    zip.addFile("marvu", ReadFile(MARVU_PROBE_HOST), 0755);
    zip.addFile("data/app.so", ReadFile(MARVU_PROBE_MODULE));
    zip.addFile("xray", "new xray", 0755);
    zip.addFile("tun2socks", "new tun2socks", 0755);
    zip.addFile("updater.new", kStagedInstaller, 0755);
    zip.addFile("release-notes.txt", "version 2");
    zip.write(package);

    QProcess host;
    start(host, environment(package));
    ASSERT_TRUE(host.waitForFinished(kPatienceMs)) << "the host did not leave for the update";
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_TRUE(reportLines().contains("launchUpdater=success(true)")) << reportLines().join('\n').toStdString();

    // The installer starts the new host, which promotes the staged installer before its window exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts() == 2; }, kPatienceMs)) << reportLines().join('\n').toStdString();
    EXPECT_EQ(ReadFile(install / "release-notes.txt"), "version 2");
    const std::string verdict = ReadFile(install / ".updates/last-result.json");
    EXPECT_NE(verdict.find(R"("ok":true,"stage":"done","exitCode":0)"), std::string::npos) << verdict;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fs::exists(install / "updater.new"); }, kPatienceMs));
    EXPECT_EQ(ReadFile(install / "updater"), kStagedInstaller);
    const std::vector<std::string> log = ReadLogMessages(install / ".updates/updater.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "updater started");
    EXPECT_EQ(log.back(), "[promote] updater.new -> updater OK");
    EXPECT_NE(std::find(log.begin(), log.end(), "updater finished successfully"), log.end());
}

TEST_F(UpdateCycleTest, AMissingInstallerAnswersSpawnFailedAndTheHostStays)
{
    const fs::path package = fs::path(folder.path().toStdString()) / "update.zip";
    QProcess host;
    start(host, environment(package));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportLines().filter("launchUpdater=").size() == 1; }, kPatienceMs));
    EXPECT_TRUE(reportLines().contains("launchUpdater=error(SPAWN_FAILED, Could not spawn updater)"))
        << reportLines().join('\n').toStdString();
    // Without the installer the host's window stays until the probe closes it, after every answer. The
    // wait above runs the event loop, so the host may have been seen ending already: waitForFinished
    // would then answer false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.state() == QProcess::NotRunning; }, kPatienceMs));
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(starts(), 1);
    EXPECT_FALSE(fs::exists(install / ".updates/updater.log"));
}

}  // namespace
