/*
 * Shows the ticket list and ticket detail pages in a real window over a fake backend and checks
 * what a screen reader would be told and where Tab leads. SetUp registers the replies before
 * start(), then waits until the window is exposed and active. A test loads one page with showPage,
 * waits with eventually until its data has arrived, and only then reads the accessible items,
 * because that reading is not retried. Two tests go on to send a message and follow the view
 * model's sending state.
 */
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/support/ticket_screens_fixture.h"
#include "main/app_root_view.h"
#include "screens/tickets/ticket_detail_view_model.h"
#include "screens/tickets/ticket_routes.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// The support pages in a real window with Qt's accessibility on, read as a screen reader reads them.
class SupportPagesOnTheBus : public TicketScreensTest {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        // Comes before any page is created: Qt Quick Controls settles its style when the controls
        // are first imported.
        useAppControlsStyle();
        ASSERT_TRUE(quickTypesThenAccessibilityOn(m_engine)) << "run inside with_accessibility_bus.sh";
        Json messages = Json::array();
        // The detail test looks for this sender, text and minute in one button's name, "Support:
        // How can we help?, 08:01", so a change here must be made there too.
        messages.push_back(messageJson("m1", "2026-03-01T08:01:00.000Z", "ADMIN", "How can we help?"));
        messages.push_back(messageJson("m2", "2026-03-01T08:02:00.000Z", "USER", "It does not connect"));
        m_backend.route("GET", api("/tickets/t1"), FakeReply::json(200, text(ticketJson("t1", "OPEN", messages))));
        m_backend.route("POST", api("/tickets/t1/read"), FakeReply::json(200, "{}"));
        m_backend.route("GET", api("/tickets"), FakeReply::json(200, text(Json{{"tickets", Json::array({ticketJson("t1")})}})));
        start();
        m_window.resize(420, 720);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // Tab goes to the window that has the keyboard.
        m_window.requestActivate();
        // Activation is asynchronous, so the window can count on having the keyboard only after
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Ends the page while the window, the engine and the fake backend still exist; with no page
    // made it does nothing.
    void TearDown() override { m_page.reset(); }

    // The properties are set while the page is being created, so its bindings and required
    // properties see them from the start.
    void showPage(const char *file, const QVariantMap &properties = {})
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/tickets/") + QLatin1String(file)));
        // The cast gives null both when loading fails and when the root is not an item; the
        // component's error text explains the first.
        m_page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        ASSERT_TRUE(m_page) << component.errorString().toStdString();
        // This sets the visual parent only; m_page remains the owner.
        m_page->setParentItem(m_window.contentItem());
        m_page->setSize(QSizeF(420, 720));
    }

    QQuickItem *one(const char *name) const { return QmlTestWindow::findIn(m_window.contentItem(), name); }

    // Members are destroyed in reverse order, so the engine outlives the window and the page.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_page;
};

// Each item is shown, with its role, name, focusability and enabled state.
void expectItems(QQuickWindow &window, std::initializer_list<AccessibleItem> expected)
{
    // One snapshot serves the whole list. Items beyond the expected ones are allowed and order
    // does not matter, but an expected item must match in all its fields.
    const QList<AccessibleItem> items = accessibleItems(window);
    for (const AccessibleItem &want : expected) {
        SCOPED_TRACE(want.name.toStdString());
        EXPECT_TRUE(items.contains(want)) << "not on the bus as " << want << "; listed: " << testing::PrintToString(items);
    }
}

// Each name appears in the Tab chain, in this order, the chain read round from the first of them.
void expectTabOrder(QQuickWindow &window, const QStringList &names)
{
    QStringList chain = tabChain(window);
    const qsizetype start = chain.indexOf(names.first());
    ASSERT_GE(start, 0) << names.first().toStdString() << " not reached by Tab; chain: " << chain.join(QStringLiteral(" | ")).toStdString();
    // Tab order is a ring, so where the reading began must not matter: New Ticket, Back, No
    // connection, read from Back, becomes Back, No connection, New Ticket.
    chain = chain.mid(start) + chain.first(start);
    qsizetype from = 0;
    for (const QString &name : names) {
        const qsizetype at = chain.indexOf(name, from);
        ASSERT_GE(at, 0) << name.toStdString() << " not reached by Tab after the previous; chain: "
                         << chain.join(QStringLiteral(" | ")).toStdString();
        // The next search starts past this match. Other stops may lie between two names, but a
        // name found only earlier in the chain fails.
        from = at + 1;
    }
}

TEST_F(SupportPagesOnTheBus, TheTicketListExposesItsTitleRowsBackArrowAndNewTicketButton)
{
    showPage("TicketListScreen.qml");
    ASSERT_TRUE(eventually([this] { return one("ticketList") && one("ticketList")->isVisible(); }));
    // The title is read out but takes no focus, which is why it is missing from the Tab order
    // below.
    expectItems(m_window, {
                              {"heading", "Support Tickets", false, true},
                              {"button", "Back", true, true},
                              {"list item", "No connection", true, true},
                              {"button", "New Ticket", true, true},
                          });
    expectTabOrder(m_window, {"Back", "No connection", "New Ticket"});
}

TEST_F(SupportPagesOnTheBus, TheTicketDetailNamesItsButtonsByTheirTooltips)
{
    showPage("TicketDetailScreen.qml", ticketDetailRoute("t1").properties);
    auto *viewModel = m_page->property("viewModel").value<TicketDetailViewModel *>();
    ASSERT_TRUE(viewModel);
    // The ticket arrives with a later reply, and expectItems would not wait for it.
    ASSERT_TRUE(eventually([viewModel] { return viewModel->hasTicket(); }));
    expectItems(m_window, {
                              {"button", "Back", true, true},
                              {"button", "Close Ticket", true, true},
                              {"button", "Support: How can we help?, 08:01", true, true},
                              {"button", "Attach diagnostic info", true, true},
                              {"button", "Attach images", true, true},
                              {"edit", "Type a message...", true, true},
                              {"button", "Send", true, true},
                          });
    expectTabOrder(m_window, {"Back", "Close Ticket", "Support: How can we help?, 08:01", "Attach diagnostic info", "Attach images", "Type a message...", "Send"});
}

TEST_F(SupportPagesOnTheBus, AScreenReadersPressOnSendSendsOnce)
{
    m_backend.route("POST", api("/tickets/t1/messages"), FakeReply::json(201, text(messageJson("sent"))));
    showPage("TicketDetailScreen.qml", ticketDetailRoute("t1").properties);
    auto *viewModel = m_page->property("viewModel").value<TicketDetailViewModel *>();
    ASSERT_TRUE(eventually([viewModel] { return viewModel->hasTicket(); }));
    viewModel->setMessageText(QStringLiteral("hello"));
    QAccessibleInterface *send = QAccessible::queryAccessibleInterface(one("sendButton"));
    ASSERT_TRUE(send && send->actionInterface());
    // The press goes through the accessibility interface, with no mouse or key event, so the count
    // below shows that it acted exactly once.
    send->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Not sending is also true before a send begins; the emptied text tells a finished send from
    // one that never started.
    ASSERT_TRUE(eventually([viewModel] { return !viewModel->sending() && viewModel->messageText().isEmpty(); }));
    EXPECT_EQ(m_backend.requestsTo("POST", api("/tickets/t1/messages")).size(), 1);
}

TEST_F(SupportPagesOnTheBus, WhileAMessageSendsTheComposersButtonsAreReportedDisabled)
{
    // The reply is held back for 1500 ms so that the buttons can be read while the message is
    // still on its way.
    m_backend.route("POST", api("/tickets/t1/messages"), FakeReply::json(201, text(messageJson("sent"))).after(std::chrono::milliseconds(1500)));
    showPage("TicketDetailScreen.qml", ticketDetailRoute("t1").properties);
    auto *viewModel = m_page->property("viewModel").value<TicketDetailViewModel *>();
    ASSERT_TRUE(eventually([viewModel] { return viewModel->hasTicket(); }));
    const QStringList composer = {"Attach diagnostic info", "Attach images", "Send"};
    const auto disabledOnTheBus = [&](const QString &name) {
        // Looked up afresh on each call. A button missing from the tree gives nullopt, which
        // equals neither true nor false, so it fails both loops.
        QAccessibleInterface *accessible = accessibleItem(m_window, QStringLiteral("button"), name);
        return accessible ? std::optional<bool>(accessible->state().disabled) : std::nullopt;
    };

    viewModel->setMessageText(QStringLiteral("hello"));
    viewModel->send();
    ASSERT_TRUE(eventually([viewModel] { return viewModel->sending(); }));
    for (const QString &name : composer) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(disabledOnTheBus(name), std::optional<bool>(true));
    }

    // The larger limit leaves ample room for the reply that is held back.
    ASSERT_TRUE(eventually([viewModel] { return !viewModel->sending(); }, 10000));
    // An empty composer is no reason for Send to be disabled: the detail test lists it as enabled
    // with nothing typed.
    for (const QString &name : composer) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(disabledOnTheBus(name), std::optional<bool>(false));
    }
}

}  // namespace
