/*
 * Tests the claim that lets one instance run per name and folder, and the request by which a later
 * start raises the first. Several SingleInstance objects in this process stand for several starts,
 * and a separate program plays the foreign executable. Raise requests are taken by the event loop
 * of the first instance, so the tests keep that loop turning while the requester waits. The
 * parameterized rows at the end prepare a lock folder or lock file that the claim has to refuse.
 */
#include <platform/single_instance.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace marvu {
namespace {

// The lock file and the socket carry this name with .lock and .sock added.
const QString kName = QStringLiteral("marvu-single-instance");

class SingleInstanceTest : public testing::Test {
protected:
    // Objects made here share one name and folder, so a second one competes with the first.
    std::unique_ptr<SingleInstance> make() const { return createSingleInstance(kName, folder.path()); }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, OnlyOneHolderUntilItGoes)
{
    auto first = make();
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
    // This temporary is gone when the statement ends, and the lock of the first must outlast it;
    // the claim below succeeds after the reset.
    EXPECT_EQ(make()->claim(), SingleInstance::Claim::anotherRunning);
    first.reset();
    EXPECT_EQ(make()->claim(), SingleInstance::Claim::first);
}

TEST_F(SingleInstanceTest, SameUserSameExecutableRaisesTheFirst)
{
    auto first = make();
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
    int raises = 0;
    first->listenForRaiseRequests([&raises] { ++raises; });

    auto second = make();
    ASSERT_EQ(second->claim(), SingleInstance::Claim::anotherRunning);
    // The second start waits for the first to take the request, so it must not block the first's loop.
    std::thread secondStart([&second] { second->raiseRunningInstance(); });
    EXPECT_TRUE(QTest::qWaitFor([&raises] { return raises == 1; }, 5000));
    secondStart.join();
}

TEST_F(SingleInstanceTest, RequestFromAnotherExecutableIsRefused)
{
    auto first = make();
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
    int raises = 0;
    first->listenForRaiseRequests([&raises] { ++raises; });

    QProcess requester;
    requester.start(MARVU_RAISE_REQUESTER, {folder.path()});
    ASSERT_TRUE(requester.waitForStarted(5000));
    // It exits once this process has judged its request, so the loop must keep running meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&requester] { return requester.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(requester.exitCode(), 0);
    EXPECT_EQ(raises, 0);
}

TEST_F(SingleInstanceTest, AStaleSocketFromACrashedInstanceIsReplaced)
{
    {
        auto crashed = make();
        ASSERT_EQ(crashed->claim(), SingleInstance::Claim::first);
        crashed->listenForRaiseRequests([] {});
    }
    QFile stale(folder.filePath(kName + ".sock"));
    // Leaving the block destroys the object in the normal way, which may take the socket file
    // along. In that case a plain file under the same name plays the leftover, so the next
    // instance finds the path occupied either way.
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }

    auto next = make();
    ASSERT_EQ(next->claim(), SingleInstance::Claim::first);
    int raises = 0;
    next->listenForRaiseRequests([&raises] { ++raises; });
    // This requester asks for the raise without claiming first, and lives on its own thread while
    // the main thread runs the loop.
    std::thread secondStart([this] { make()->raiseRunningInstance(); });
    EXPECT_TRUE(QTest::qWaitFor([&raises] { return raises == 1; }, 5000));
    secondStart.join();
}

TEST_F(SingleInstanceTest, AMissingLockFolderIsMadeForThisUserAlone)
{
    const QString lockFolder = folder.filePath("missing");
    EXPECT_EQ(createSingleInstance(kName, lockFolder)->claim(), SingleInstance::Claim::first);
    struct stat status{};
    // lstat looks at the path itself, so a link to a folder would not pass as a folder.
    ASSERT_EQ(::lstat(QFile::encodeName(lockFolder).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask keeps the setuid, setgid and sticky bits as well, so the mode has to be exactly
    // 0700 with nothing extra set.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

// Someone else must not be able to hold, plant or redirect the lock: each of these refuses it, and the
// program does not start unprotected.
struct UnsafeLockRow {
    // Also becomes the end of the test's name, so it must be unique and hold just letters, digits
    // or underscores.
    const char *name;
    bool needsRoot;  // hands a file to another user
    std::function<QString(const QTemporaryDir &)> arrange;  // returns the lock folder to use
};

// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const UnsafeLockRow &row, std::ostream *out)
{
    *out << row.name;
}

constexpr uid_t kOtherUser = 65534;

// Must match the file name the claim uses, or a row would plant its file where nothing looks.
QString lockIn(const QTemporaryDir &folder)
{
    return folder.filePath(kName + ".lock");
}

class UnsafeLock : public SingleInstanceTest, public testing::WithParamInterface<UnsafeLockRow> {};

TEST_P(UnsafeLock, IsRefused)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a file to another user";
    const QString lockFolder = GetParam().arrange(folder);
    // The answer must be unavailable, not anotherRunning: no instance holds the lock here, it just
    // cannot be relied on.
    EXPECT_EQ(createSingleInstance(kName, lockFolder)->claim(), SingleInstance::Claim::unavailable);
    // Matters for the row with the linked lock file: its target does not exist, so opening through
    // the link with creation would make it appear.
    EXPECT_FALSE(QFile::exists(folder.filePath("target"))) << "a planted link was followed";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnsafeLock,
    testing::Values(
        UnsafeLockRow{"NoFolderAtAll", false, [](const QTemporaryDir &) { return QString(); }},
        UnsafeLockRow{"LockFileIsALink", false,
                      [](const QTemporaryDir &folder) {
                          EXPECT_TRUE(QFile::link(folder.filePath("target"), lockIn(folder)));
                          return folder.path();
                      }},
        UnsafeLockRow{"LockFileOfAnotherUser", true,
                      [](const QTemporaryDir &folder) {
                          QFile lock(lockIn(folder));
                          EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
                          EXPECT_EQ(::chown(QFile::encodeName(lock.fileName()).constData(), kOtherUser, kOtherUser), 0);
                          return folder.path();
                      }},
        UnsafeLockRow{"FolderWritableByOthers", false,
                      [](const QTemporaryDir &folder) {
                          // Mode 01777 is that of a shared temporary folder: everyone may create
                          // files, and the sticky bit alone must not make it acceptable.
                          EXPECT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
                          return folder.path();
                      }},
        UnsafeLockRow{"FolderOfAnotherUser", true,
                      [](const QTemporaryDir &folder) {
                          // The row runs as root, which can normally write here anyway, so the
                          // refusal has to come from looking at the owner.
                          EXPECT_EQ(::chown(QFile::encodeName(folder.path()).constData(), kOtherUser, kOtherUser), 0);
                          return folder.path();
                      }},
        UnsafeLockRow{"FolderIsALink", false,
                      [](const QTemporaryDir &folder) {
                          // The link leads back to the fixture's own private folder, so the link
                          // itself is the one thing wrong with this path.
                          EXPECT_TRUE(QFile::link(folder.path(), folder.filePath("linked")));
                          return folder.filePath("linked");
                      }}),
    [](const testing::TestParamInfo<UnsafeLockRow> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marvu
