/*
 * Checks that an item on screen is rendered into a PNG in a share folder below the given path.
 * renderBoundaryToShareFile is a coroutine: it answers with the file's path, with nothing when the
 * item cannot be rendered, or with a TimeoutException when no frame arrives. The first tests use
 * real exposed windows, the last a scene that is never drawn and a clock moved by hand.
 */
#include "fixtures/timing/virtual_timer_source.h"
#include "utils/timeout_exception.h"
#include "views/share_image.h"

#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace marvu {
namespace {

// A scene shown through a visible window that never draws it, as when the window is minimised or
// covered: nothing drives the render control, so no frame ever comes.
class UndrawnRenderControl : public QQuickRenderControl {
public:
    explicit UndrawnRenderControl(QWindow *shownWindow) : m_shownWindow(shownWindow) {}
    // Qt asks this for the real window behind an offscreen scene, so the scene is tied to an
    // exposed window although nobody renders it.
    QWindow *renderWindow(QPoint *) override { return m_shownWindow; }

private:
    // Not owned; the window has to outlive the control.
    QWindow *m_shownWindow;
};

TEST(RenderBoundaryToShareFile, NoneForAnItemThatIsNotShown)
{
    QTemporaryDir folder;
    // This item belongs to no window, so there is no scene to render it from.
    QQuickItem loose;
    loose.setSize(QSizeF(40, 20));
    EXPECT_FALSE(QCoro::waitFor(renderBoundaryToShareFile(&loose, folder.path())));
    EXPECT_FALSE(QCoro::waitFor(renderBoundaryToShareFile(nullptr, folder.path())));

    QQuickWindow window;
    // This item is in an exposed window but has no width or height, so an empty size alone must be
    // enough for no result.
    QQuickItem unsized(window.contentItem());
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(QCoro::waitFor(renderBoundaryToShareFile(&unsized, folder.path())));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("share/marvu_invite.png"))));
}

TEST(RenderBoundaryToShareFile, WritesOnePrivateFileAtThreeTimesTheSizeAndReplacesIt)
{
    QTemporaryDir folder;
    QQuickWindow window;
    window.setColor(Qt::white);
    QQuickItem card(window.contentItem());
    card.setSize(QSizeF(40, 20));
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto first = QCoro::waitFor(renderBoundaryToShareFile(&card, folder.path()));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, folder.filePath(QStringLiteral("share/marvu_invite.png")));
    // Three times 40 by 20 is 120 by 60 pixels.
    EXPECT_EQ(QImage(*first).size(), QSize(120, 60));
    // permissions also reports the current user's rights in separate bits; the mask leaves just
    // owner, group and other to compare.
    const auto ownerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                               | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                               | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(*first).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo(folder.filePath(QStringLiteral("share"))).permissions()
                 & (QFile::ReadOther | QFile::ReadGroup));

    // A new size tells the files apart: the path stays the same, but 30 by 30 pixels prove that
    // the content was replaced.
    card.setSize(QSizeF(10, 10));
    const auto second = QCoro::waitFor(renderBoundaryToShareFile(&card, folder.path()));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(QImage(*second).size(), QSize(30, 30));
}

TEST(RenderBoundaryToShareFile, AWindowThatRendersNoFrameFailsAtTheTimeLimit)
{
    QTemporaryDir folder;
    QWindow shown;
    shown.resize(100, 100);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    UndrawnRenderControl control(&shown);
    QQuickWindow scene(&control);
    QQuickItem card(scene.contentItem());
    // The card has a scene and a size, so the call gets past the checks for items not shown and
    // really waits for a frame.
    card.setSize(QSizeF(40, 20));

    const auto timers = std::make_shared<fake::VirtualTimerSource>();
    auto rendering = renderBoundaryToShareFile(&card, folder.path(), timers, std::chrono::milliseconds(5000));
    bool failed = false;
    // The lambda stays in a named variable because the coroutine uses its captures after
    // suspending; a temporary lambda would be gone by then.
    const auto awaitFailure = [&]() -> QCoro::Task<> {
        try {
            co_await rendering;
        } catch (const TimeoutException &error) {
            failed = true;
            EXPECT_EQ(error.limit(), std::chrono::milliseconds(5000));
            EXPECT_TRUE(error.operation().startsWith(QStringLiteral("renderBoundaryToShareFile")));
        }
    };
    auto outcome = awaitFailure();
    // Pending events run first, so that the wait is under way before the clock moves.
    QCoreApplication::processEvents();
    // One millisecond short of the limit must not fail yet; the next step of 1 ms reaches 5000
    // exactly.
    timers->advance(std::chrono::milliseconds(4999));
    QCoreApplication::processEvents();
    EXPECT_FALSE(failed);
    timers->advance(std::chrono::milliseconds(1));
    QCoro::waitFor(outcome);
    EXPECT_TRUE(failed);
    // A timed-out rendering must leave no picture behind.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("share/marvu_invite.png"))));
}

}  // namespace
}  // namespace marvu
