/*
 * Drives the about page and log viewer models and checks what they leave in the fixture's
 * navigator, snackbar, clipboard and update recorders. Most update checks run to their end through
 * runTask(); one is held open and released to observe the busy state in between. The log tests
 * feed lines through the engine and look at the copied text, the row data and the follow signal.
 */
#include "integration/account/account_screen_fixture.h"
#include "screens/about/about_screen_model.h"
#include "screens/about/log_screen_model.h"
#include "screens/screen_routes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

using AboutTest = AccountScreenTest;

TEST_F(AboutTest, TheSeventhAndTheFourteenthVersionTapOpenTheLogViewer)
{
    const auto about = open<AboutScreenModel>();
    EXPECT_EQ(about->versionText(), "v1.0.7");
    // Integer division gives the expected page count: 0 for taps 1 to 6, 1 for 7 to 13 and 2 at
    // tap 14.
    for (int tap = 1; tap <= 14; ++tap) {
        about->versionTapped();
        EXPECT_EQ(m_navigator.stack.size(), tap / 7) << "tap " << tap;
    }
    EXPECT_EQ(m_navigator.stack.last().page, logScreenRoute().page);

    // A page opened anew counts from 0.
    m_navigator.stack.clear();
    // Three taps here and six on the reopened page make nine, enough to open the viewer if the
    // count were shared; the empty stack shows that each model counts alone.
    for (int tap = 0; tap < 3; ++tap)
        about->versionTapped();
    const auto reopened = open<AboutScreenModel>();
    for (int tap = 0; tap < 6; ++tap)
        reopened->versionTapped();
    EXPECT_TRUE(m_navigator.stack.isEmpty());
}

TEST_F(AboutTest, AKnownOfferOpensTheDialogWithoutAskingAgain)
{
    const auto about = open<AboutScreenModel>();
    EXPECT_FALSE(about->updateOffered());
    updates().offer(true);
    EXPECT_TRUE(about->updateOffered());

    runTask(about->check());
    EXPECT_EQ(updates().dialogsShown, 1);
    // Zero checks proves that the dialog came from the offer already known.
    EXPECT_EQ(updates().checks, 0);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

TEST_F(AboutTest, ACheckIsBusyUntilItEndsThenOpensTheOfferOrSaysUpToDate)
{
    const auto about = open<AboutScreenModel>();
    // Holding the check keeps it unfinished, so busy can be seen and the second request falls
    // inside it. That request must not start another check, hence the count of 1.
    updates().hold = true;
    about->checkForUpdates();
    EXPECT_TRUE(about->busy());
    about->checkForUpdates();
    EXPECT_EQ(updates().checks, 1);
    updates().release();
    ASSERT_TRUE(eventually([&] { return !about->busy(); }));
    // An ASSERT, because first() below needs an entry.
    ASSERT_EQ(m_snackbar.shown.size(), 1);
    EXPECT_EQ(m_snackbar.shown.first().text, "Up to date");
    EXPECT_EQ(m_snackbar.shown.first().displayMs, 2000);
    EXPECT_EQ(updates().dialogsShown, 0);

    updates().hold = false;
    updates().offerAfterCheck = true;
    runTask(about->check());
    EXPECT_EQ(updates().dialogsShown, 1);
    EXPECT_TRUE(about->updateOffered());
    // Still the one note from the first check: an offer opens the dialog in place of a message.
    EXPECT_EQ(m_snackbar.shown.size(), 1);
}

TEST_F(AboutTest, AFailedCheckClearsBusyAndPassesTheFailureOn)
{
    const auto about = open<AboutScreenModel>();
    updates().fail = true;
    EXPECT_THROW(runTask(about->check()), std::runtime_error);
    // Busy has to be cleared on the throwing path too, or later requests would be ignored as in
    // the test above.
    EXPECT_FALSE(about->busy());
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

using LogViewerTest = AccountScreenTest;

TEST_F(LogViewerTest, CopyPutsTheLinesJoinedByLineFeedsWithAShortNote)
{
    const auto log = open<LogScreenModel>();
    EXPECT_FALSE(log->hasLines());
    log->copyAll();
    // With no lines the clipboard is left untouched, not set to an empty text.
    EXPECT_FALSE(m_clipboard.content.has_value());
    EXPECT_TRUE(m_snackbar.shown.isEmpty());

    useLanguage("zh");
    // The second line carries markup to show that copying leaves it as it is, and ends in [Error]
    // for the "danger" tone checked on row 1.
    engine().showLines({"a [Info]", "<b>b</b> [Error]"});
    EXPECT_TRUE(log->hasLines());
    log->copyAll();
    EXPECT_EQ(m_clipboard.content, QStringLiteral("a [Info]\n<b>b</b> [Error]"));
    ASSERT_EQ(m_snackbar.shown.size(), 1);
    EXPECT_EQ(m_snackbar.shown.first().text, "日志已复制到剪贴板");
    EXPECT_EQ(m_snackbar.shown.first().displayMs, 2000);
    EXPECT_EQ(log->lines()->data(log->lines()->index(1, 0), LogLineModel::ToneRole).toString(), "danger");
}

TEST_F(LogViewerTest, FollowsWhenTheCountChangesButNotWhenAFullListRolls)
{
    const auto log = open<LogScreenModel>();
    QSignalSpy follow(log.get(), &LogScreenModel::followRequested);
    QStringList lines;
    for (int i = 0; i < 50; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    // The count goes from 0 to 49, then to 50 with the next call: two changes, two signals.
    engine().showLines(lines.mid(0, 49));
    EXPECT_EQ(follow.count(), 1);
    engine().showLines(lines);
    EXPECT_EQ(follow.count(), 2);
    // One line out and one in keeps the count at 50, so no third signal comes, although the last
    // row must already show the new line.
    lines.removeFirst();
    lines.append("line 50");
    engine().showLines(lines);
    EXPECT_EQ(follow.count(), 2);
    EXPECT_EQ(log->lines()->rowCount(), 50);
    EXPECT_EQ(log->lines()->data(log->lines()->index(49, 0), LogLineModel::LineRole).toString(), "line 50");
}

}  // namespace
