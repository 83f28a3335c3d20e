// How the host ends when it is ended from outside its event loop: the display's connection breaking ends
// it through exit() on the main thread and through the Xlib handler on the render thread, at once.

#include "teardown_at_exit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace marvu {
namespace {

using namespace std::chrono_literals;

class TeardownAtExitDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    std::string runs() const
    {
        std::ostringstream contents;
        contents << std::ifstream(marks).rdbuf();
        return contents.str();
    }

    void markOnce() const
    {
        std::ofstream(marks, std::ios::app) << "teardown\n";
        // Long enough for the other endings to arrive while it runs.
        std::this_thread::sleep_for(100ms);
    }

    QTemporaryDir folder;
    const std::string marks = folder.filePath("marks").toStdString();
};

TEST_F(TeardownAtExitDeathTest, EndingsOnSeveralThreadsAtOnceTearDownOnceAndKeepTheStatus)
{
    EXPECT_EXIT(
        {
            const TeardownAtExit armed([this] { markOnce(); });
            std::vector<std::thread> renderThreads;
            for (int i = 0; i < 4; ++i)
                renderThreads.emplace_back([] { TeardownAtExit::endProcess(3); });
            std::exit(3);
        },
        testing::ExitedWithCode(3), "tearing down first");
    EXPECT_EQ(runs(), "teardown\n");
}

TEST_F(TeardownAtExitDeathTest, AnEndingAfterTheObjectIsGoneRunsNoTeardown)
{
    EXPECT_EXIT(
        {
            { const TeardownAtExit armed([this] { markOnce(); }); }
            TeardownAtExit::endProcess(5);
        },
        testing::ExitedWithCode(5), "");
    EXPECT_EQ(runs(), "");
}

}  // namespace
}  // namespace marvu
