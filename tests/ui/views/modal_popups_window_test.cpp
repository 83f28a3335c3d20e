/*
 * Opens the dialogs and sheets over a page that could wrongly take input, and checks that taps,
 * Tab, typed keys and Escape stay with the popup on top. There are two ways in: present goes
 * through the window's dialog host and reports only that the popup has ended, while open builds
 * the popup itself and returns it, so a test can read its opened and visible properties. The tests
 * are tables of popups run one after another over the same page, so each round has to leave no
 * popup, focus or tap count behind for the next.
 */
#include "fixtures/ui/qml_test_window.h"
#include "state/root_scope.h"
#include "utils/spawn_detached.h"
#include "views/app_hosts.h"
#include "views/qml_dialog_presenter.h"

#include <QAccessible>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// A page with two text fields and taps counted all over it, under every dialog and sheet of
// the module, in a real window: what a keyboard or a pointer reaches while one is open.
class ModalPopupsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The TapHandler covers the whole page, so a tap that falls through the popup is counted
        // wherever it lands. The two fields are Tab stops, which gives the focus somewhere to
        // escape to if a popup doesn't hold it.
        ASSERT_TRUE(m_ui.show({"Item {\n"
                               "    objectName: \"behindPage\"\n"
                               "    property int taps: 0\n"
                               "    TapHandler { onTapped: parent.taps++ }\n"
                               "    Column {\n"
                               "        TextInput { objectName: \"behindField\"; width: 200; height: 40; activeFocusOnTab: true }\n"
                               "        TextInput { width: 200; height: 40; activeFocusOnTab: true }\n"
                               "    }\n"
                               "}",
                               QSize(480, 800), true}));
    }

    // Presents the popup of that document through the window's dialog host; true once it has ended.
    std::shared_ptr<bool> present(const char *page, const QVariantMap &properties)
    {
        auto ended = std::make_shared<bool>(false);
        DialogRequest request{QUrl(QStringLiteral("qrc:/qt/qml/Marvu/") + QLatin1String(page)), properties};
        // Parameters instead of captures, since the coroutine can go on after this function has
        // returned; the shared flag outlives both for the same reason.
        spawnDetached([](QmlDialogPresenter *dialogs, DialogRequest request, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
            co_await dialogs->present(std::move(request));
            *ended = true;
        }(AppHosts::of(&m_ui.engine())->dialogs(), std::move(request), ended));
        return ended;
    }

    void TearDown() override { m_ui.close(); }

    // Opens the popup of that document over the page, made as the dialog host makes it.
    QObject *open(const char *page, const QVariantMap &properties)
    {
        QQmlComponent component(&m_ui.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Marvu/") + QLatin1String(page)));
        // Creation is split in two so that the properties are set before the bindings run and the
        // popup is completed. Required properties have to be given in this gap too.
        QObject *popup = component.beginCreate(m_ui.engine().rootContext());
        EXPECT_TRUE(popup) << component.errorString().toStdString();
        // EXPECT records the failure but goes on, so the null case still has to leave here.
        if (!popup)
            return nullptr;
        // Needed before completeCreate: a popup with no parent item looks for one through its
        // QObject parent at that point, and without it there would be no window to open in.
        popup->setParent(m_ui.scene());
        component.setInitialProperties(popup, properties);
        component.completeCreate();
        QMetaObject::invokeMethod(popup, "open");
        return popup;
    }

    // Tells whether the item is inside the popup. A popup is not an item itself, so the test goes
    // by the frame that Qt puts around its content, which also holds a header, a footer and the
    // background. The frame counts as inside, because the focus may rest on it; a null item, as
    // when nothing has the focus, counts as outside.
    static bool holds(QObject *popup, QQuickItem *item)
    {
        const auto *content = popup->property("contentItem").value<QQuickItem *>();
        const QQuickItem *frame = content ? content->parentItem() : nullptr;
        return item && frame && (item == frame || frame->isAncestorOf(item));
    }

    QQuickItem *focused() { return m_ui.window().activeFocusItem(); }

    RootScope m_root;
    QmlTestWindow m_ui;
};

// The control is the objectName of a button whose click is expected to end the popup; one that
// leaves it open makes the wait for the end fail.
struct TapCase {
    const char *page;
    QVariantMap properties;
    const char *control;
};

TEST_F(ModalPopupsWindow, ATapThatClosesADialogOrASheetReachesNothingUnderIt)
{
    const QVariantMap confirm{{"title", "Disconnect"}, {"message", "Sure?"}, {"confirmLabel", "Disconnect"},
                              {"cancelLabel", "Cancel"}};
    const TapCase cases[] = {
        {"screens/plans/PaymentMethodSheet.qml", {{"title", "VIP"}}, "payAlipay"},
        {"views/PaymentSuccessSheet.qml", {{"tierLabel", "VIP"}}, "successDone"},
        {"screens/gate/QuotaWallSheet.qml", {{"title", "Quota"}, {"actionLabel", "Plans"}, {"laterLabel", "Later"}},
         "quotaWallPlans"},
        {"views/ConfirmDialog.qml", confirm, "confirmButton"},
        {"views/NodeOfferDialog.qml", {{"title", "Node"}, {"supportLabel", "Support"}, {"upgradeLabel", "Upgrade"}},
         "nodeDialogUpgrade"},
    };
    QQuickItem *page = m_ui.find("behindPage");
    ASSERT_TRUE(page);
    for (const TapCase &tap : cases) {
        SCOPED_TRACE(tap.page);
        const std::shared_ptr<bool> ended = present(tap.page, tap.properties);
        QQuickItem *control = nullptr;
        // Waits for the control to be shown, since the host creates the popup only after the
        // coroutine has asked for it.
        ASSERT_TRUE(eventually([&] { return (control = m_ui.findShown(tap.control)); }));
        QTest::qWait(400);  // past the entrance
        m_ui.click(control);
        ASSERT_TRUE(eventually([&] { return *ended; }));
        // Leaves time for a tap that reaches the page late, after the popup is gone.
        QTest::qWait(300);
        EXPECT_EQ(page->property("taps").toInt(), 0);
        // If this round failed, its count must not make the next one fail as well.
        page->setProperty("taps", 0);
    }
}

// escapeCloses is false for popups that must be answered through their own controls.
struct ModalCase {
    const char *page;
    QVariantMap properties;
    bool escapeCloses;
};

TEST_F(ModalPopupsWindow, EachTakesTheFocusKeepsTabInsideAndClosesOnEscapeOnlyWhereItMayBeDismissed)
{
    const QVariantMap confirm{{"title", "Disconnect"}, {"message", "Sure?"}, {"confirmLabel", "Disconnect"},
                              {"cancelLabel", "Cancel"}};
    const ModalCase cases[] = {
        {"views/ConfirmDialog.qml", confirm, true},
        {"views/NodeOfferDialog.qml", {{"title", "Node"}, {"supportLabel", "Support"}, {"upgradeLabel", "Upgrade"}}, true},
        {"screens/payment_records/ReceiptDialog.qml", {}, true},
        {"screens/service_status/RecoveryCodeDialog.qml", {{"code", ""}}, true},
        {"screens/devices/RenameDeviceDialog.qml", {{"label", "Laptop"}}, true},
        {"screens/plans/PaymentMethodSheet.qml", {{"title", "VIP"}}, true},
        {"screens/gate/QuotaWallSheet.qml", {{"title", "Quota"}, {"actionLabel", "Plans"}, {"laterLabel", "Later"}}, true},
        {"screens/tickets/MessageActionSheet.qml", {{"canReply", true}, {"canRecall", true}}, true},
        {"screens/referral/ShareQrSheet.qml", {{"qrData", "https://example.org"}, {"code", "ABC123"}}, true},
        {"screens/tickets/ImageViewer.qml", {}, true},
        {"views/PaymentSuccessSheet.qml", {{"tierLabel", "VIP"}}, false},
        {"screens/device_conflict/DeviceConflictDialog.qml", {}, false},
    };
    QQuickItem *field = m_ui.find("behindField");
    ASSERT_TRUE(field);
    for (const ModalCase &modal : cases) {
        SCOPED_TRACE(modal.page);
        // Puts the focus behind the popup first. This gives the popup a focus to take over and a
        // place to return it to, and it undoes whatever the previous round left.
        field->forceActiveFocus();
        ASSERT_TRUE(eventually([&] { return field->hasActiveFocus(); }));
        QObject *popup = open(modal.page, modal.properties);
        ASSERT_TRUE(popup);
        // opened turns true only when the entrance has finished, unlike visible, which is already
        // true while it runs.
        ASSERT_TRUE(eventually([&] { return popup->property("opened").toBool(); }));
        EXPECT_TRUE(holds(popup, focused())) << "no focus when opened";

        // In a popup with fewer than six Tab stops the focus has to wrap round, so the step from
        // the last stop back to the first is covered as well.
        for (int press = 0; press < 6; ++press) {
            QTest::keyClick(&m_ui.window(), Qt::Key_Tab);
            EXPECT_TRUE(holds(popup, focused())) << "Tab " << press + 1 << " left it";
        }
        QTest::keyClick(&m_ui.window(), Qt::Key_Backtab);
        EXPECT_TRUE(holds(popup, focused())) << "Backtab left it";
        // The key may well end up in a text field of the popup; what counts is that the field
        // behind stays empty.
        m_ui.typeKeys("x");
        EXPECT_EQ(field->property("text").toString(), "");

        QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
        if (modal.escapeCloses) {
            EXPECT_TRUE(eventually([&] { return !popup->property("visible").toBool(); })) << "Escape did not close it";
            EXPECT_TRUE(eventually([&] { return field->hasActiveFocus(); })) << "the focus did not come back";
        } else {
            // Staying open can't be polled for, so a wrong close gets time to begin; visible would
            // still be true right after the key press.
            QTest::qWait(300);
            EXPECT_TRUE(popup->property("visible").toBool()) << "Escape closed it";
        }
        // Needed above all for the popups that Escape leaves open, which would otherwise cover the
        // page in the next round.
        delete popup;
    }
}

// What a screen reader should say for the popup; an empty description means that it must have
// none.
struct NamedCase {
    const char *page;
    QVariantMap properties;
    const char *name;
    const char *description;
};

TEST_F(ModalPopupsWindow, EachCarriesItsTitleAsNameAndItsBodyAsDescription)
{
    // Some of the texts come from the properties and some from the popup itself: the payment sheet
    // takes its name from the title given here, but brings its own description.
    const NamedCase cases[] = {
        {"views/ConfirmDialog.qml", {{"title", "Disconnect"}, {"message", "Sure?"}}, "Disconnect", "Sure?"},
        {"views/NodeOfferDialog.qml", {{"title", "Node"}, {"message", "Busy"}}, "Node", "Busy"},
        {"screens/gate/QuotaWallSheet.qml", {{"title", "Quota"}, {"body", "Used up"}}, "Quota", "Used up"},
        {"screens/payment_records/ReceiptDialog.qml", {}, "Order details", ""},
        {"screens/service_status/RecoveryCodeDialog.qml", {{"code", ""}}, "Paste recovery code", ""},
        {"screens/devices/RenameDeviceDialog.qml", {{"label", "Laptop"}}, "Rename device", ""},
        {"views/PaymentSuccessSheet.qml", {{"tierLabel", "VIP"}}, "Upgrade successful", "VIP"},
        {"screens/tickets/MessageActionSheet.qml", {{"canReply", true}}, "Message actions", ""},
        {"screens/plans/PaymentMethodSheet.qml", {{"title", "VIP 30 Days"}}, "VIP 30 Days", "Choose a payment method"},
        {"screens/referral/ShareQrSheet.qml", {{"qrData", "https://example.org"}, {"code", "ABC123"}}, "Share your invite", ""},
    };
    for (const NamedCase &named : cases) {
        SCOPED_TRACE(named.page);
        QObject *popup = open(named.page, named.properties);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(eventually([&] { return popup->property("opened").toBool(); }));
        const auto *content = popup->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(content && content->parentItem());
        // The name and description are read from the frame around the content, because the popup
        // is no item and it is the frame that stands for it in the accessibility tree.
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(content->parentItem());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->text(QAccessible::Name), QString::fromUtf8(named.name));
        EXPECT_EQ(frame->text(QAccessible::Description), QString::fromUtf8(named.description));
        delete popup;
    }
}

TEST_F(ModalPopupsWindow, ATapOnTheImageClosesTheImageViewer)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Removes the picture when the test returns, which is after the viewer has been deleted.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    // A real picture is needed, so that the tap lands on a loaded image and not on the empty space
    // around it.
    ASSERT_TRUE(picture.save(path));
    QObject *viewer = open("screens/tickets/ImageViewer.qml", {{"source", QUrl::fromLocalFile(path)}});
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(eventually([&] { return viewer->property("opened").toBool(); }));
    QTest::qWait(300);
    // The middle of the window, where the image is shown.
    m_ui.click(QPointF(m_ui.window().width() / 2.0, m_ui.window().height() / 2.0));
    EXPECT_TRUE(eventually([&] { return !viewer->property("visible").toBool(); })) << "the tap on the image left it open";
    delete viewer;
}

}  // namespace
