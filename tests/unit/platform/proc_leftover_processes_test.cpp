#include "linux/proc_leftover_processes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <unistd.h>

namespace marvu {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Leftovers are copies of the stand-in tun2socks (told not to make a device), in an install folder and in
// a neighbour whose name begins with the install folder's name.
class ProcLeftoverProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        installCopy(installed());
        installCopy(neighbour());
    }

    void TearDown() override
    {
        // Processes that a test has already ended pass through here too; kill and waitForFinished
        // then have nothing to do.
        for (QProcess *process : processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
    }

    QString installed() const { return folder.filePath("marvu/tun2socks"); }
    QString neighbour() const { return folder.filePath("marvu2/tun2socks"); }

    static void installCopy(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        // QFile::copy does not overwrite, so the old file must go first. A process running from it
        // keeps the old contents, and Linux marks its path as deleted.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(MARVU_TUN2SOCKS_STANDIN, path));
    }

    QProcess &start(const QString &path, bool ignoreStop = false)
    {
        auto *process = new QProcess;
        processes.push_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MARVU_TUN2SOCKS_NO_DEVICE", "1");
        if (ignoreStop)
            environment.insert("MARVU_TUN2SOCKS_IGNORE_STOP", "1");
        process->setProcessEnvironment(environment);
        process->start(path, {"-device", "tun://marvu", "-proxy", "socks5://127.0.0.1:10808"});
        EXPECT_TRUE(process->waitForStarted());
        // Ready once its start line is out: its signal set-up is done by then.
        EXPECT_TRUE(process->waitForReadyRead());
        return *process;
    }

    QTemporaryDir folder;
    std::vector<QProcess *> processes;
};

TEST_F(ProcLeftoverProcessesTest, FindsProcessesByExactPathEvenAfterTheBinaryWasReplaced)
{
    QProcess &leftover = start(installed());
    QProcess &other = start(neighbour());
    ProcLeftoverProcesses leftovers;

    EXPECT_THAT(leftovers.find(installed().toStdString()), ElementsAre(leftover.processId()));
    EXPECT_THAT(leftovers.find(neighbour().toStdString()), ElementsAre(other.processId()));
    // Neither the folder, though both paths begin with its text, nor the bare file name is a
    // match.
    EXPECT_THAT(leftovers.find(folder.filePath("marvu").toStdString()), IsEmpty());
    EXPECT_THAT(leftovers.find("tun2socks"), IsEmpty());

    // An update replaced the file: the process now runs from "<path> (deleted)".
    installCopy(installed());
    EXPECT_THAT(leftovers.find(installed().toStdString()), ElementsAre(leftover.processId()));

    const std::string self = QFileInfo("/proc/self/exe").symLinkTarget().toStdString();
    // The test's own process does run from this path but must be left out, or terminate could end
    // its caller.
    EXPECT_THAT(leftovers.find(self), ::testing::Not(::testing::Contains(getpid())));
}

TEST_F(ProcLeftoverProcessesTest, EndsPoliteOnesBySignalAndStubbornOnesByForce)
{
    QProcess &polite = start(installed());
    QProcess &stubborn = start(installed(), true);
    QProcess &other = start(neighbour());
    ProcLeftoverProcesses leftovers({std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)});

    // Both installed copies count, including the one that had to be forced; the second call below
    // finds none left.
    EXPECT_EQ(leftovers.terminate(installed().toStdString()), 2);
    ASSERT_TRUE(polite.waitForFinished());
    // NormalExit shows that the process left by itself when asked. CrashExit is what Qt reports
    // for one killed by a signal.
    EXPECT_EQ(polite.exitStatus(), QProcess::NormalExit);
    ASSERT_TRUE(stubborn.waitForFinished());
    EXPECT_EQ(stubborn.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_EQ(leftovers.terminate(installed().toStdString()), 0);
}

}  // namespace
}  // namespace marvu
