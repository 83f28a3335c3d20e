/*
 * Drives the ticket detail page and the new-ticket form with mouse, keyboard and view model calls,
 * in a real window over a fake backend. The first fixture opens a ticket of thirty messages and
 * returns from SetUp once it has loaded; its tests find items by object name and poll with
 * eventually, since replies, layout and animations finish later. The two image button tests
 * exclude each other through an environment variable that tells whether the file dialog's module
 * is hidden. The second fixture opens the form with an overlong description and waits for one more
 * frame after deleting its page.
 */
#include "fixtures/ui/qml_test_window.h"
#include "integration/support/ticket_screens_fixture.h"
#include "main/app_root_view.h"
#include "screens/tickets/create_ticket_view_model.h"
#include "screens/tickets/ticket_detail_view_model.h"
#include "screens/tickets/ticket_routes.h"
#include "views/app_hosts.h"

#include <QDir>
#include <QEasingCurve>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class TicketPagesTest : public TicketScreensTest {
protected:
    // The replies are registered before start(), and the page is created only after the style and
    // the import path are set. Waiting for the ticket here lets the tests begin with a loaded
    // page.
    void SetUp() override
    {
        Json messages = Json::array();
        // The two sides alternate: i = 0 gives m0 from USER, i = 1 gives m1 from ADMIN. The
        // scrolling tests need a list taller than the page, so keep enough messages here.
        for (int i = 0; i < 30; ++i)
            messages.push_back(messageJson(("m" + QByteArray::number(i)).constData(), "2023-11-14T22:12:00Z", i % 2 ? "ADMIN" : "USER"));
        m_backend.route("GET", api("/tickets/t1"), FakeReply::json(200, text(ticketJson("t1", "OPEN", messages))));
        m_backend.route("POST", api("/tickets/t1/read"), FakeReply::json(200, "{}"));
        // The 300 ms delay keeps a send under way long enough for a second Enter to fall inside
        // it.
        m_backend.route("POST", api("/tickets/t1/messages"),
                        FakeReply::json(201, text(messageJson("sent", "2023-11-14T22:13:00Z"))).after(300ms));
        start();
        useAppControlsStyle();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(420, 640);
        m_window.show();
        // Made as the ticket's route makes it: the page brings its own view model.
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/tickets/TicketDetailScreen.qml")));
        // The caller owns the created page. Giving it a parent item below does not change that, so
        // TearDown deletes it.
        m_page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(ticketDetailRoute("t1").properties));
        ASSERT_TRUE(m_page) << component.errorString().toStdString();
        m_viewModel = m_page->property("viewModel").value<TicketDetailViewModel *>();
        ASSERT_TRUE(m_viewModel);
        m_page->setParentItem(m_window.contentItem());
        m_page->setSize(QSizeF(420, 640));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        ASSERT_TRUE(eventually([this] { return m_viewModel->hasTicket(); }));
    }

    // Runs before the members are destroyed, so the page goes ahead of its window and engine. The
    // pointer is null if SetUp failed earlier, and deleting null does nothing.
    void TearDown() override { delete m_page; }

    QQuickItem *one(const char *name)
    {
        // The search starts at the window's content item and not at the page. Many bubbles share
        // one name, in which case the first found is returned; null means there is none yet.
        const QList<QQuickItem *> found = QmlTestWindow::findAllIn(m_window.contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    TicketDetailViewModel *m_viewModel = nullptr;
    QQuickItem *m_page = nullptr;
};

TEST_F(TicketPagesTest, TheFirstLoadShowsTheNewestMessage)
{
    QQuickItem *list = one("messageList");
    ASSERT_TRUE(list);
    // The list is laid out and scrolled after the ticket arrives, so its position is polled. The
    // geometry is printed only on failure.
    EXPECT_TRUE(eventually([list] { return list->property("atYEnd").toBool(); }))
        << list->property("contentY").toReal() << " " << list->property("contentHeight").toReal() << " "
        << list->property("originY").toReal() << " " << list->height() << " visible " << list->isVisible();
}

TEST_F(TicketPagesTest, TheScrollToTheNewestMessageEasesThereOver200Ms)
{
    QQuickItem *list = one("messageList");
    ASSERT_TRUE(list);
    QObject *animation = m_page->findChild<QObject *>(QStringLiteral("scrollAnimation"));
    ASSERT_TRUE(animation) << "the list jumps: nothing eases it";
    // The scroll of the first load must be over, or its running changes would be counted as those
    // of the scroll requested below.
    ASSERT_TRUE(eventually([&] { return list->property("atYEnd").toBool() && !animation->property("running").toBool(); }));
    EXPECT_EQ(animation->property("duration").toInt(), 200);
    EXPECT_EQ(animation->property("easing").value<QEasingCurve>().type(), QEasingCurve::OutCubic);

    // Moves to the very top, so that there is a way to scroll. The top margin lies before the
    // origin: an origin of 0 and a margin of 8 put the top at -8.
    list->setProperty("contentY", list->property("originY").toReal() - list->property("topMargin").toReal());
    QSignalSpy running(animation, SIGNAL(runningChanged(bool)));
    emit m_viewModel->scrollToBottomRequested();
    // Two changes are one start and one stop. A list that jumped would leave the animation idle
    // and the spy empty.
    ASSERT_TRUE(eventually([&] { return running.size() >= 2; })) << "the scroll did not run through the animation";
    // The first change must carry true, meaning that the animation started.
    EXPECT_TRUE(running.first().first().toBool());
    EXPECT_TRUE(eventually([list] { return list->property("atYEnd").toBool(); }));
}

TEST_F(TicketPagesTest, EnterTwiceWhileSendingSendsOnce)
{
    QQuickItem *composer = one("composer");
    ASSERT_TRUE(composer);
    // Key events sent to the window go to the item with active focus, so without this the composer
    // would not get Return.
    composer->forceActiveFocus();
    m_viewModel->setMessageText("hello");
    QTest::keyClick(&m_window, Qt::Key_Return);
    // The reply to the first Return is still held back, so this one arrives while the message is
    // being sent.
    QTest::keyClick(&m_window, Qt::Key_Return);
    // Both conditions are needed: before a send starts, sending() is false as well, but the text
    // is still there.
    ASSERT_TRUE(eventually([this] { return !m_viewModel->sending() && m_viewModel->messageText().isEmpty(); }));
    EXPECT_EQ(m_backend.requestsTo("POST", api("/tickets/t1/messages")).size(), 1);
    EXPECT_EQ(composer->property("text").toString(), "");
}

TEST_F(TicketPagesTest, ALongPressOpensTheMessageActions)
{
    QQuickItem *list = one("messageList");
    ASSERT_TRUE(list);
    // While the list is still scrolling, a bubble's place could change between measuring it and
    // pressing it.
    ASSERT_TRUE(eventually([list] { return list->property("atYEnd").toBool(); }));
    // A bubble in view: the list shows its newest messages.
    QQuickItem *bubble = nullptr;
    for (QQuickItem *candidate : QmlTestWindow::findAllIn(m_window.contentItem(), "messageBubble")) {
        const QPointF top = candidate->mapToScene(QPointF(0, 0));
        // Keeps to bubbles wholly between 80 and 400 of the page's 640 pixels, away from both
        // ends. A top of 120 with a height of 60 ends at 180 and fits; a top of 360 ends at 420
        // and does not. The last fitting bubble is taken.
        if (top.y() > 80 && top.y() + candidate->height() < 400)
            bubble = candidate;
    }
    ASSERT_TRUE(bubble);
    // Scene coordinates are the window's own, which is what the mouse functions expect.
    const QPoint centre = bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2)).toPoint();
    QTest::mousePress(&m_window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(&m_window, centre);
    // The button stays down while eventually polls, so the press lasts until the action shows or
    // the time runs out.
    const bool opened = eventually([this] {
        QQuickItem *reply = one("quoteReplyAction");
        return reply && reply->isVisible();
    });
    // The release comes before the result is checked, so the button is let go whether or not the
    // sheet opened.
    QTest::mouseRelease(&m_window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(opened);
}

TEST_F(TicketPagesTest, TheMessageActionsShowAReplyAndAnUndoIconBeforeTheirTexts)
{
    // The sheet of one of the bubbles, offering both actions.
    QObject *sheet = nullptr;
    // Climbs from a bubble through its ancestors and looks at their QObject children, not their
    // child items, because a popup is not an item. The sheet is known by its canRecall property.
    for (QQuickItem *item = one("messageBubble"); item && !sheet; item = item->parentItem()) {
        for (QObject *child : item->children()) {
            if (child->metaObject()->indexOfProperty("canRecall") >= 0)
                sheet = child;
        }
    }
    ASSERT_TRUE(sheet);
    // Both actions are switched on by hand, so the test does not depend on which message the
    // bubble belongs to.
    sheet->setProperty("canReply", true);
    sheet->setProperty("canRecall", true);
    QMetaObject::invokeMethod(sheet, "open");

    const std::pair<const char *, QString> entries[] = {{"quoteReplyAction", "reply"}, {"recallAction", "undo"}};
    for (const auto &[entryName, glyph] : entries) {
        QQuickItem *entry = nullptr;
        // The entry is looked up again at each poll, and a width above zero means it has been laid
        // out; the position check below divides that width.
        ASSERT_TRUE(eventually([&] {
            entry = one(entryName);
            return entry && entry->isVisible() && entry->width() > 0;
        })) << entryName;
        const QList<QQuickItem *> icons = QmlTestWindow::findAllIn(entry, "actionIcon");
        ASSERT_EQ(icons.size(), 1) << entryName << " has no icon";
        EXPECT_EQ(icons.first()->property("name").toString(), glyph) << entryName;
        EXPECT_TRUE(icons.first()->isVisible()) << entryName;
        // The icon's left edge must lie in the first quarter of the entry: below 100 in an entry
        // 400 wide.
        EXPECT_LT(icons.first()->mapToItem(entry, QPointF(0, 0)).x(), entry->width() / 4) << entryName << ": the icon leads";
    }
}

// Finds the file dialog by its properties, at any depth below the page, and returns null if there
// is none. Both properties are asked for because Qt's FolderDialog has currentFolder too, but no
// fileMode.
QObject *imagePickerDialog(QQuickItem *page)
{
    for (QObject *child : page->findChildren<QObject *>()) {
        if (child->metaObject()->indexOfProperty("currentFolder") >= 0 && child->property("fileMode").isValid())
            return child;
    }
    return nullptr;
}

TEST_F(TicketPagesTest, TheImageButtonOpensThePickerInTheUsersPicturesOrHomeFolder)
{
    // The counterpart of the next test, which runs only when this variable is set.
    if (qEnvironmentVariableIsSet("MARVU_HIDDEN_QML_MODULE"))
        GTEST_SKIP() << "the file dialog's modules are hidden in this run";
    QObject *dialog = imagePickerDialog(m_page);
    ASSERT_TRUE(dialog);
    QQuickItem *button = one("attachImagesButton");
    ASSERT_TRUE(button);
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());

    // Reads the property anew at each call, so the polling below sees the folder change once the
    // dialog opens.
    const auto startFolder = [dialog] { return dialog->property("currentFolder").toUrl().toLocalFile(); };
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Either folder will do, as a computer may have no pictures folder.
    EXPECT_TRUE(eventually([&] { return startFolder() == pictures || startFolder() == QDir::homePath(); }))
        << startFolder().toStdString();
    EXPECT_NE(QDir(startFolder()), QDir::current()) << "not the folder the program was started from";

    // Cancels the dialog. The call runs directly on this thread, so the check that no image was
    // added can follow at once.
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(m_viewModel->property("pendingImages").toStringList().isEmpty());
}

TEST_F(TicketPagesTest, WithoutTheFileDialogsModuleTheImageButtonSaysSoAndThePageStays)
{
    // A given reason means the module could not be hidden, so it is checked first and shown as the
    // cause of the skip. Without a reason, the test still needs the variable that says the module
    // is hidden.
    if (const QString reason = qEnvironmentVariable("MARVU_HIDDEN_QML_MODULE_UNAVAILABLE"); !reason.isEmpty())
        GTEST_SKIP() << "the file dialog's module cannot be hidden: " << reason.toStdString();
    if (!qEnvironmentVariableIsSet("MARVU_HIDDEN_QML_MODULE"))
        GTEST_SKIP() << "runs inside tests/support/without_qml_module.sh";
    QQuickItem *button = one("attachImagesButton");
    ASSERT_TRUE(button);
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());

    // The message is shown by the engine's shared snackbar and not by the page, so it is read from
    // there.
    QmlSnackbarHost *snackbar = AppHosts::of(&m_engine)->snackbar();
    ASSERT_TRUE(eventually([snackbar] { return snackbar->showing(); }));
    EXPECT_EQ(snackbar->text(), "The file dialog cannot be opened on this computer: a part of it is not installed.");
    EXPECT_TRUE(one("composer")->isVisible()) << "the page is still there to write on";
    m_viewModel->setMessageText("still usable");
    EXPECT_TRUE(one("sendButton")->isEnabled());
}

// The new-ticket form as its route opens it, with a description past the limit.
class CreateTicketPageTest : public TicketScreensTest {
protected:
    void SetUp() override
    {
        start();
        useAppControlsStyle();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/tickets/CreateTicketScreen.qml")));
        // The description is 5010 characters, ten more than the form keeps.
        const Route route = createTicketRoute(TicketCategory::PAYMENT_ISSUE, QStringLiteral("Paid but not credited"),
                                              QString(5010, u'x'));
        m_page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(route.properties));
        ASSERT_TRUE(m_page) << component.errorString().toStdString();
        m_page->setParentItem(m_window.contentItem());
        m_page->setSize(QSizeF(420, 640));
        m_window.resize(420, 640);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The page goes while its window still renders: the next frame lets go of the page's textures,
    // which the window's own end would leave behind.
    void TearDown() override
    {
        // The spy is in place before the page goes, so a frame swapped from here on is recorded.
        QSignalSpy frame(&m_window, &QQuickWindow::frameSwapped);
        delete m_page;
        // Asks for a frame explicitly, since the wait below needs one to be drawn.
        m_window.update();
        EXPECT_TRUE(frame.wait(5000));
    }

    // Gives an empty string when the counter is not found, so a comparison with the expected count
    // fails with a readable message instead of a crash.
    QString counter() const
    {
        const QList<QQuickItem *> found = QmlTestWindow::findAllIn(m_window.contentItem(), "descriptionCounter");
        return found.isEmpty() ? QString() : found.first()->property("text").toString();
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_page = nullptr;
};

TEST_F(CreateTicketPageTest, TheRouteFillsTheFormAndTheDescriptionCounterShowsTheLimit)
{
    auto *form = m_page->property("viewModel").value<CreateTicketViewModel *>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->category(), "PAYMENT_ISSUE");
    EXPECT_EQ(form->title(), "Paid but not credited");
    // The ten characters past the limit are cut off, so the counter reads full and not 5010/5000.
    EXPECT_EQ(form->description().size(), CreateTicketViewModel::maxDescriptionLength);
    EXPECT_EQ(counter(), "5000/5000");
    form->setDescription(QStringLiteral("It never arrived"));
    // "It never arrived" has 16 characters. No polling is needed, as the counter's binding is
    // updated during the setter call.
    EXPECT_EQ(counter(), "16/5000");
}

}  // namespace
