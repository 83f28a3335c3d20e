#include "main/app_root_view.h"
#include "theme/app_theme_x.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace marvu {
namespace {

// The stock controls ignore a screen reader's press; the app's style makes it act as a click.
class AppStyle : public testing::Test {
protected:
    AppStyle()
    {
        useAppControlsStyle();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    std::unique_ptr<QQuickItem> create(const QString &control, const QString &properties = {})
    {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick.Controls\n%1 { %2 }").arg(control, properties).toUtf8(),
                          QUrl(QStringLiteral("qrc:/app_style_test.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(item);
    }

    static void press(QQuickItem *item, const QString &action = QAccessibleActionInterface::pressAction())
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(action);
    }

    static void pressKey(QQuickItem *item, Qt::Key key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &up);
    }

    // A screen reader's press, Return or Enter: the ways a button is pressed besides a click and Space.
    struct Way {
        const char *name;
        void (*act)(QQuickItem *);
    };
    static constexpr Way ways[] = {
        {"reader", [](QQuickItem *item) { press(item, QAccessibleActionInterface::pressAction()); }},
        {"Return", [](QQuickItem *item) { pressKey(item, Qt::Key_Return); }},
        {"Enter", [](QQuickItem *item) { pressKey(item, Qt::Key_Enter); }},
    };

    // The first button in the item's visual tree, of that object name unless the name is empty.
    static QQuickItem *buttonIn(QQuickItem *item, QLatin1String name)
    {
        if (item->inherits("QQuickAbstractButton") && (name.isEmpty() || item->objectName() == name))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *button = buttonIn(child, name))
                return button;
        }
        return nullptr;
    }

    QQmlEngine engine;
};

TEST_F(AppStyle, APressOrEnterClicksEachButtonLikeControlOnce)
{
    for (const char *control : {"AbstractButton", "Button", "RoundButton", "ToolButton", "TabButton", "ItemDelegate", "MenuItem"}) {
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(control) + " " + way.name);
            auto item = create(QString::fromLatin1(control), QStringLiteral("text: \"Go\""));
            ASSERT_TRUE(item);
            QSignalSpy clicked(item.get(), SIGNAL(clicked()));
            way.act(item.get());
            EXPECT_EQ(clicked.count(), 1);
        }
    }
}

// Check boxes and switches turn over on Space only, as elsewhere on the desktop.
TEST_F(AppStyle, EnterLeavesACheckBoxAsItWas)
{
    for (const char *control : {"CheckBox", "Switch"}) {
        SCOPED_TRACE(control);
        auto item = create(QString::fromLatin1(control));
        ASSERT_TRUE(item);
        pressKey(item.get(), Qt::Key_Return);
        EXPECT_FALSE(item->property("checked").toBool());
    }
}

// The tab on show stays the one on show when pressed again, as under a click.
TEST_F(AppStyle, PressingTheCurrentTabKeepsItCurrent)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick.Controls\nTabBar { TabButton { text: \"Home\" } TabButton { text: \"Me\" } }",
                      QUrl(QStringLiteral("qrc:/app_style_test.qml")));
    std::unique_ptr<QQuickItem> bar(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(bar) << component.errorString().toStdString();
    auto *home = qvariant_cast<QQuickItem *>(bar->property("currentItem"));
    ASSERT_TRUE(home);
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        way.act(home);
        EXPECT_TRUE(home->property("checked").toBool());
        EXPECT_EQ(bar->property("currentIndex").toInt(), 0);
    }
}

TEST_F(AppStyle, APressOrToggleFlipsACheckableControlAndTellsItsHandlers)
{
    for (const char *control : {"CheckBox", "Switch"}) {
        for (const QString &action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
            SCOPED_TRACE(std::string(control) + " " + action.toStdString());
            auto item = create(QString::fromLatin1(control));
            ASSERT_TRUE(item);
            QSignalSpy toggled(item.get(), SIGNAL(toggled()));
            QSignalSpy clicked(item.get(), SIGNAL(clicked()));
            press(item.get(), action);
            EXPECT_TRUE(item->property("checked").toBool());
            EXPECT_EQ(toggled.count(), 1);
            EXPECT_EQ(clicked.count(), 1);
        }
    }
}

TEST_F(AppStyle, ADisabledControlIgnoresThePress)
{
    auto item = create(QStringLiteral("Button"), QStringLiteral("enabled: false"));
    ASSERT_TRUE(item);
    QSignalSpy clicked(item.get(), SIGNAL(clicked()));
    press(item.get());
    EXPECT_EQ(clicked.count(), 0);
}

// The style already turns a press or Enter into a click: a handler of its own on top would act twice,
// pushing a page twice or connecting and cancelling at once.
TEST_F(AppStyle, TheAppsOwnButtonsAnswerAPressOnce)
{
    struct Case {
        const char *name;
        const char *qml;
        const char *button;  // the object name of the pressed button; empty: the first button inside
    };
    const Case cases[] = {
        {"SettingsTile", "SettingsTile { property int acted: 0; tappable: true; title: \"Devices\"; onTapped: acted++ }",
         "delegate"},
        {"BrandGradientButton", "BrandGradientButton { property int acted: 0; label: \"Sign In\"; onClicked: acted++ }",
         "button"},
        {"SegmentedButtons",
         "SegmentedButtons { property int acted: 0; segments: [\"English\", \"Chinese\"]; onActivated: acted++ }", ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import Marvu\n") + test.qml, QUrl(QStringLiteral("qrc:/app_style_test.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        QQuickItem *button = buttonIn(root.get(), QLatin1String(test.button));
        ASSERT_TRUE(button);
        for (const Way &way : ways) {
            SCOPED_TRACE(way.name);
            root->setProperty("acted", 0);
            way.act(button);
            EXPECT_EQ(root->property("acted").toInt(), 1);
        }
    }
}

// An unqualified import of the Material module hands a file Material's own Button, which a screen
// reader cannot press; its attached properties are reached through a qualifier instead.
TEST_F(AppStyle, NoScreenTakesMaterialsControlsPastTheAppStyle)
{
    QStringList offenders;
    QDirIterator files(QStringLiteral(":/qt/qml/Marvu"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++read;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.trimmed() == "import QtQuick.Controls.Material")
                offenders.append(file.fileName());
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u' ').toStdString();
}

// Popups and Qt's own dialogs take their Material colours from the window, not from the item that
// opens them: the root view gives the window the theme's, so no control shows Material's pink.
TEST(RootViewColours, APopupOverTheRootViewTakesTheThemesAccent)
{
    QQuickView view;
    ASSERT_TRUE(showAppRootView(view));
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material as M\n"
                      "Popup {\n"
                      "    readonly property color seenAccent: box.seenAccent\n"
                      "    CheckBox { id: box; checked: true; readonly property color seenAccent: M.Material.accent }\n"
                      "}",
                      QUrl(QStringLiteral("qrc:/root_view_colours_test.qml")));
    std::unique_ptr<QObject> popup(component.create());
    ASSERT_TRUE(popup) << component.errorString().toStdString();
    popup->setProperty("parent", QVariant::fromValue(view.rootObject()));
    QMetaObject::invokeMethod(popup.get(), "open");
    const QColor primary = AppThemeX::of(view.engine())->colors().primary;
    EXPECT_EQ(popup->property("seenAccent").value<QColor>(), primary)
        << popup->property("seenAccent").value<QColor>().name().toStdString();
}

}  // namespace
}  // namespace marvu

