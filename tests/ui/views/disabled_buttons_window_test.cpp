#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"

#include <QAccessible>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace marvu::test;

namespace {

// Every shared button of the module in a shown window, all bound to one switch, read as a screen
// reader reads them: Qt 6.4 alone reports each of them enabled.
const char *const buttonsScene = R"(Column {
    objectName: "buttons"
    property bool on: false
    FilledButton { objectName: "filled"; text: "Save"; enabled: parent.on }
    OutlinedButton { objectName: "outlined"; text: "Copy"; enabled: parent.on }
    IconButton { objectName: "icon"; text: "Share"; glyph: "share"; enabled: parent.on }
    TextLink { objectName: "link"; text: "Register"; enabled: parent.on }
    BackButton { enabled: parent.on }
    BrandGradientButton { objectName: "brand"; width: 200; label: "Connect"; enabled: parent.on }
    SettingsTile { objectName: "tile"; title: "Settings"; tappable: true; enabled: parent.on }
    SegmentedButtons { width: 200; segments: ["Light"]; enabled: parent.on }
    ServerSelectorCard { objectName: "card"; width: 300; card: ({title: "Tokyo"}); enabled: parent.on }
})";

// Their names, as screen readers find them.
const char *const sharedButtons[] = {"Save", "Copy", "Share", "Register", "Back", "Connect", "Settings", "Light", "Tokyo"};

// The state changes told to assistive tools, by the object they are about.
std::vector<QObject *> announced;

void recordStateChanges(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::StateChanged && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().disabled)
        announced.push_back(event->object());
}

class DisabledButtonsWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ui.show({buttonsScene, QSize(480, 800)}));
        ASSERT_TRUE(accessibilityOn()) << "run inside with_accessibility_bus.sh";
        QAccessible::installUpdateHandler(recordStateChanges);
        announced.clear();
    }

    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        m_ui.close();
    }

    QmlTestWindow m_ui;
};

TEST_F(DisabledButtonsWindow, EachSharedButtonIsReportedDisabledWhileItIsAndAnnouncedWhenItChanges)
{
    for (const char *name : sharedButtons) {
        SCOPED_TRACE(name);
        QAccessibleInterface *accessible = accessibleItem(m_ui.window(), QStringLiteral("button"), QString::fromUtf8(name));
        ASSERT_TRUE(accessible) << "not on the bus as a button";
        EXPECT_TRUE(accessible->state().disabled);
    }

    m_ui.find("buttons")->setProperty("on", true);
    for (const char *name : sharedButtons) {
        SCOPED_TRACE(name);
        QAccessibleInterface *accessible = accessibleItem(m_ui.window(), QStringLiteral("button"), QString::fromUtf8(name));
        ASSERT_TRUE(accessible);
        EXPECT_FALSE(accessible->state().disabled);
        EXPECT_NE(std::find(announced.begin(), announced.end(), accessible->object()), announced.end())
            << "the change was not told";
    }
}

}  // namespace
