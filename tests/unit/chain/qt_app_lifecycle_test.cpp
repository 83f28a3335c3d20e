#include "services/qt_app_lifecycle.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

// A desktop window that is minimised or hidden is an application in the background: statistics and
// the map's pulse slow down or stop until it is shown again.
TEST(QtAppLifecycleTest, AMinimisedOrHiddenWindowIsPausedAndShowingItAgainIsNot)
{
    QtAppLifecycle lifecycle;
    QList<AppLifecycleState> heard;
    QObject::connect(&lifecycle, &AppLifecycle::stateChanged, [&](AppLifecycleState state) { heard.append(state); });
    QWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NE(lifecycle.state(), AppLifecycleState::paused);

    window.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lifecycle.state() == AppLifecycleState::paused; }, 5000)) << "minimised";
    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lifecycle.state() != AppLifecycleState::paused; }, 5000)) << "shown again";

    window.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lifecycle.state() == AppLifecycleState::paused; }, 5000)) << "hidden";
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lifecycle.state() != AppLifecycleState::paused; }, 5000)) << "shown again";
    EXPECT_EQ(heard.count(AppLifecycleState::paused), 2) << "each change is told once";
}

}  // namespace
