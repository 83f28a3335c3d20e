#include <platform/single_instance.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace marvu {
namespace {

const QString kName = QStringLiteral("marvu-single-instance");

class SingleInstanceTest : public testing::Test {
protected:
    std::unique_ptr<SingleInstance> make() const { return createSingleInstance(kName, folder.path()); }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, OnlyOneHolderUntilItGoes)
{
    auto first = make();
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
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
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }

    auto next = make();
    ASSERT_EQ(next->claim(), SingleInstance::Claim::first);
    int raises = 0;
    next->listenForRaiseRequests([&raises] { ++raises; });
    std::thread secondStart([this] { make()->raiseRunningInstance(); });
    EXPECT_TRUE(QTest::qWaitFor([&raises] { return raises == 1; }, 5000));
    secondStart.join();
}

TEST_F(SingleInstanceTest, NoLockFolderMeansNoProtection)
{
    EXPECT_EQ(createSingleInstance(kName, folder.filePath("missing"))->claim(), SingleInstance::Claim::unavailable);
}

TEST_F(SingleInstanceTest, ALinkPlantedAsTheLockIsNotFollowed)
{
    const QString target = folder.filePath("target");
    ASSERT_TRUE(QFile::link(target, folder.filePath(kName + ".lock")));
    EXPECT_EQ(make()->claim(), SingleInstance::Claim::unavailable);
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
}  // namespace marvu
