/*
 * Checks the snackbar queue and the dialog presenter that stand between the program and its QML.
 * The host shows one message at a time and moves to the next on a timeout, a dismissal or a taken
 * action. The presenter emits a request with an id, and the waiting coroutine resumes when
 * complete is called with that id. confirm builds on a presenter and reduces the answer to a bool.
 */
#include "fixtures/ui/fake_dialog_presenter.h"
#include "views/qml_dialog_presenter.h"
#include "views/qml_snackbar_host.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace marvu {
namespace {

SnackMessage plain(const char *text)
{
    return SnackMessage::plain(QString::fromLatin1(text));
}

TEST(QmlSnackbarHost, PlainMessagesTimeOutInTurn)
{
    QmlSnackbarHost host;
    // One millisecond keeps the test short; the timers still need the event loop, which qWaitFor
    // runs.
    host.setDisplayMs(1);
    host.show(plain("first"));
    host.show(plain("second"));
    EXPECT_TRUE(host.showing());
    EXPECT_EQ(host.text(), QStringLiteral("first"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.text() == QStringLiteral("second"); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.showing(); }));
}

TEST(QmlSnackbarHost, AMessageWithAnActionStaysUntilTakenOrDismissed)
{
    QmlSnackbarHost host;
    host.setDisplayMs(1);
    int taken = 0;
    SnackMessage quota = plain("Quota almost used");
    quota.actionLabel = QStringLiteral("Upgrade");
    quota.action = [&taken] { ++taken; };
    host.show(quota);
    host.show(plain("after"));

    // Thirty milliseconds is far beyond the display time of 1 ms, so a message with an action that
    // could time out would be gone by now.
    QTest::qWait(30);
    EXPECT_EQ(host.text(), QStringLiteral("Quota almost used"));
    EXPECT_EQ(host.actionLabel(), QStringLiteral("Upgrade"));

    // Taking the action runs it once and also moves on to the queued message.
    host.takeAction();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(host.text(), QStringLiteral("after"));
    host.dismiss();
    EXPECT_FALSE(host.showing());
    // With nothing shown, taking an action must do nothing, so the count stays at 1.
    host.takeAction();
    EXPECT_EQ(taken, 1);
}

TEST(QmlSnackbarHost, AMessageKeepsItsOwnToneAndDisplayTime)
{
    QmlSnackbarHost host;
    // The host's minute is longer than qWaitFor waits by default, so "next" can appear in time
    // just because the message's own 1 ms wins.
    host.setDisplayMs(60'000);
    SnackMessage success = plain("Redeemed!");
    success.tone = SnackTone::success;
    success.displayMs = 1;
    host.show(success);
    host.show(plain("next"));
    EXPECT_EQ(host.tone(), QStringLiteral("success"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.text() == QStringLiteral("next"); }));
    EXPECT_EQ(host.tone(), QStringLiteral("neutral"));
}

TEST(QmlSnackbarHost, ClearAllTakesAwayTheShownAndTheQueued)
{
    QmlSnackbarHost host;
    SnackMessage hint = plain("Reconnect to apply");
    hint.actionLabel = QStringLiteral("Reconnect");
    hint.action = [] {};
    host.show(hint);
    host.show(plain("queued"));
    host.clearAll();
    EXPECT_FALSE(host.showing());
    // Had "queued" survived clearAll, it would be shown here ahead of "fresh".
    host.show(plain("fresh"));
    EXPECT_EQ(host.text(), QStringLiteral("fresh"));
}

TEST(QmlDialogPresenter, PresentResumesWithTheResultOfItsOwnDialog)
{
    QmlDialogPresenter presenter;
    QSignalSpy opened(&presenter, &QmlDialogPresenter::openRequested);
    auto first = presenter.present({QUrl(QStringLiteral("qrc:/a.qml")), {{QStringLiteral("title"), "A"}}});
    auto second = presenter.present({QUrl(QStringLiteral("qrc:/b.qml")), {}});
    // Both requests are out before either dialog is answered: the second does not wait for the
    // first.
    ASSERT_EQ(opened.count(), 2);
    // Argument 0 of the signal is the dialog's id and argument 2 its properties.
    const int firstId = opened.at(0).at(0).toInt();
    const int secondId = opened.at(1).at(0).toInt();
    EXPECT_EQ(opened.at(0).at(2).toMap().value(QStringLiteral("title")), "A");

    // The answers arrive in reverse order, so matching by order instead of by id would swap the
    // results.
    presenter.complete(secondId, QStringLiteral("b"));
    presenter.complete(firstId, QVariant());
    // This id is already completed, so the late value must be ignored and the first result stays
    // an invalid QVariant.
    presenter.complete(firstId, QStringLiteral("late"));
    EXPECT_EQ(QCoro::waitFor(second), QStringLiteral("b"));
    EXPECT_FALSE(QCoro::waitFor(first).isValid());
}

TEST(Confirm, TrueOnlyWhenTheUserConfirms)
{
    FakeDialogPresenter presenter;
    // There are two answers for three requests; the third finds none and must count as not
    // confirmed.
    presenter.answers = {true, false};
    const ConfirmRequest request{QStringLiteral("Disconnect?"), QStringLiteral("The tunnel closes."),
                                 QStringLiteral("Disconnect"), QStringLiteral("Cancel"), true};
    EXPECT_TRUE(QCoro::waitFor(confirm(presenter, request)));
    EXPECT_FALSE(QCoro::waitFor(confirm(presenter, request)));
    EXPECT_FALSE(QCoro::waitFor(confirm(presenter, request)));
    ASSERT_EQ(presenter.requests.size(), 3);
    EXPECT_TRUE(presenter.requests.front().page.toString().endsWith(QStringLiteral("ConfirmDialog.qml")));
    EXPECT_EQ(presenter.requests.front().properties.value(QStringLiteral("title")), "Disconnect?");
    EXPECT_EQ(presenter.requests.front().properties.value(QStringLiteral("destructive")), true);
}

}  // namespace
}  // namespace marvu
