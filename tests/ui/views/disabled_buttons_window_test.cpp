/*
 * Checks what a screen reader learns about buttons that are disabled: the state it reads from the
 * accessibility tree and the event it gets when that state changes. An update handler installed in
 * Qt collects the objects of such events in one list shared by the whole file, and the tests look
 * up each control by role and name and compare its object with that list. The handler goes in
 * after the window is shown and the list is emptied then, so only changes made by the test itself
 * count. One fixture shows the shared buttons in a single scene, the other shows one screen after
 * another.
 */
#include "fixtures/home/lines_vpn_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/vpn_provider.h"
#include "state/root_scope.h"

#include <QAccessible>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace marvu;
using namespace marvu::fake;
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

// Qt takes a plain function pointer here, which can't carry captures; that is why the result goes
// to a variable at file level.
void recordStateChanges(QAccessibleEvent *event)
{
    // changedStates marks the flags that flipped, not their new values, so this matches a control
    // that becomes enabled as well as one that becomes disabled. The type is tested first because
    // the cast is valid only for state change events.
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
        // The handler is one setting for the whole process, so it is taken out before the window
        // closes and can't record for a later test.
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

    // The buttons bind enabled to this one property, so a single write flips all nine.
    m_ui.find("buttons")->setProperty("on", true);
    for (const char *name : sharedButtons) {
        SCOPED_TRACE(name);
        QAccessibleInterface *accessible = accessibleItem(m_ui.window(), QStringLiteral("button"), QString::fromUtf8(name));
        ASSERT_TRUE(accessible);
        EXPECT_FALSE(accessible->state().disabled);
        // The list holds bare addresses that are only compared, so an object that has since been
        // destroyed does no harm in it.
        EXPECT_NE(std::find(announced.begin(), announced.end(), accessible->object()), announced.end())
            << "the change was not told";
    }
}

// The screens' own controls that can be disabled, each in its screen over a root scope whose
// connection engine's log the test sets.
class DisabledScreenControlsWindow : public testing::Test {
protected:
    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        m_ui.close();
    }

    // The cast holds because the scope below overrides vpnProvider with a LinesVpnNotifier.
    LinesVpnNotifier &engine() { return static_cast<LinesVpnNotifier &>(m_root.container().notifier(vpnProvider)); }

    // Comes before m_ui, so the scope exists before the window does and is destroyed after it.
    RootScope m_root{std::vector<ProviderOverride>{
        preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
        systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
        vpnProvider.overrideWith([] { return std::make_unique<LinesVpnNotifier>(); }),
    }};
    QmlTestWindow m_ui;
};

struct ScreenControlCase {
    const char *screen;
    const char *role;
    const char *name;
    // What makes the control take presses; none for one that never does.
    std::function<void(LinesVpnNotifier &)> enable;
};

TEST_F(DisabledScreenControlsWindow, EachIsReportedDisabledWhileItIsAndAnnouncedWhenItChanges)
{
    // With no log lines there is nothing to copy, so the first button starts disabled and one line
    // enables it. The check box has no enable step and is only read as disabled.
    const ScreenControlCase cases[] = {
        {"LogScreen {}", "button", "Copy all logs", [](LinesVpnNotifier &engine) { engine.showLines({QStringLiteral("[Info] started")}); }},
        {"AppModeScreen {}", "check box", "Smart route (bypass China)", nullptr},
    };
    for (const ScreenControlCase &one : cases) {
        SCOPED_TRACE(one.screen);
        ASSERT_TRUE(m_ui.show({one.screen, QSize(480, 800)}));
        ASSERT_TRUE(accessibilityOn()) << "run inside with_accessibility_bus.sh";
        QAccessible::installUpdateHandler(recordStateChanges);
        announced.clear();
        const QString role = QString::fromLatin1(one.role);
        const QString name = QString::fromUtf8(one.name);
        QAccessibleInterface *accessible = nullptr;
        // The assignment inside the condition is intended: the poll ends on the first non-null
        // result and leaves it in accessible for the checks below.
        ASSERT_TRUE(eventually([&] { return (accessible = accessibleItem(m_ui.window(), role, name)); })) << "not on the bus";
        EXPECT_TRUE(accessible->state().disabled);

        if (one.enable) {
            one.enable(engine());
            // Looked up afresh on each poll, so a control that is missing for a moment counts as
            // not ready yet instead of being read through a null pointer.
            ASSERT_TRUE(eventually([&] {
                accessible = accessibleItem(m_ui.window(), role, name);
                return accessible && !accessible->state().disabled;
            }));
            EXPECT_NE(std::find(announced.begin(), announced.end(), accessible->object()), announced.end()) << "the change was not told";
        }
        // Done at the end of each round, so closing this screen adds nothing to the list; TearDown
        // repeats it for a round that an assertion cut short.
        QAccessible::installUpdateHandler(nullptr);
        m_ui.close();
    }
}

}  // namespace
