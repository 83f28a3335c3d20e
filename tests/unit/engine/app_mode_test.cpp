/*
 * Checks the app mode, diagnostics and favourites providers against a preferences store held in
 * memory. Reading a provider for the first time starts its load and gives the defaults at once;
 * the stored values show after flushMicrotasks. The tests therefore read, flush and read again
 * before they change anything. Setters are checked on both sides, in the provider's state and in
 * the store.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "providers/app_mode_providers.h"
#include "providers/diagnostic_context_providers.h"
#include "providers/favorites_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_provider.h"
#include "services/app_mode_service.h"
#include "state/provider_container.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// Makes setState public, so a test can put the notifier into a chosen state without a real
// connection.
class SettableVpnNotifier final : public VpnNotifier {
public:
    using VpnNotifier::setState;
};

class AppModeTest : public testing::Test {
protected:
    // Declared before the container, whose override takes this pointer. The test and the providers
    // then share one store.
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    ProviderContainer m_container{{preferencesStoreProvider.overrideWithValue(m_preferences)}};
};

TEST_F(AppModeTest, DefaultsFirstThenTheStoredModeAndSettersSaveEveryKey)
{
    m_preferences->setString("app_mode_split_mode", "exclude");
    m_preferences->setStringList("app_mode_split_apps", {"a", "b"});
    m_preferences->setBool("app_mode_enhanced_block", false);
    // This read is also what starts the load, so it has to come before the flush.
    EXPECT_EQ(m_container.read(appModeProvider), AppModeConfig()) << "the defaults at once";
    EXPECT_FALSE(m_container.read(effectiveSmartRouteProvider));
    flushMicrotasks();
    const AppModeConfig loaded = m_container.read(appModeProvider);
    EXPECT_EQ(loaded.splitMode, SplitMode::exclude);
    EXPECT_EQ(loaded.splitApps, QStringList({"a", "b"}));
    EXPECT_FALSE(loaded.enhancedBlock);
    // Its key was never stored, so the default of true remains among the loaded values.
    EXPECT_TRUE(loaded.smartRouteCn);

    // One setter saves the whole config: the smart route key, absent until now, appears in the
    // store with its default.
    m_container.notifier(appModeProvider).setEnhancedBlock(true);
    EXPECT_TRUE(m_container.read(appModeProvider).enhancedBlock);
    EXPECT_EQ(m_preferences->getBool("app_mode_smart_route_cn"), true) << "the unchanged keys are written too";
    EXPECT_EQ(m_preferences->getString("app_mode_split_mode"), "exclude");
    EXPECT_EQ(m_preferences->getBool("app_mode_enhanced_block"), true);

    // Names are matched with their case, so "Include" is unknown and falls back to off, not to
    // include.
    m_preferences->setString("app_mode_split_mode", "Include");
    EXPECT_EQ(AppModeService(m_preferences).load().splitMode, SplitMode::off);
}

TEST_F(AppModeTest, DiagnosticsReadTheEffectiveModeAndTheConnectedNode)
{
    m_preferences->setString("app_mode_split_mode", "include");
    m_preferences->setStringList("app_mode_split_apps", {"a", "b", "c"});
    // The result is dropped on purpose: the read only sets off the load that the flush completes.
    m_container.read(clientConfigValuesProvider);
    flushMicrotasks();
    const ClientConfigValues config = m_container.read(clientConfigValuesProvider);
    EXPECT_FALSE(config.smartRouteCn) << "the stored flag is on, the effective one off";
    EXPECT_EQ(config.splitModeName, "include");
    EXPECT_EQ(config.splitAppsCount, 3);

    // A container of its own, as the VPN notifier has to be replaced before it is first read.
    ProviderContainer container{{vpnProvider.overrideWith([] { return std::make_unique<SettableVpnNotifier>(); })}};
    EXPECT_EQ(container.read(diagnosticVpnSnapshotProvider).statusName, "disconnected");
    Server node;
    node.nameEn = "Tokyo 1";
    node.nameZh = "\u4e1c\u4eac 1";
    VpnStateChanges changes;
    changes.status = VpnStatus::connected;
    changes.connectedServer = std::optional<Server>(node);
    changes.logLines = QStringList({"started", "listening"});
    // The cast is valid because the override above creates exactly this type. copyWith starts from
    // a fresh state and applies just the three changes.
    static_cast<SettableVpnNotifier &>(container.notifier(vpnProvider)).setState(VpnState().copyWith(changes));
    const DiagnosticVpnSnapshot snapshot = container.read(diagnosticVpnSnapshotProvider);
    EXPECT_EQ(snapshot.statusName, "connected");
    EXPECT_EQ(snapshot.selectedServerNameEn, "Tokyo 1");
    // The log lines are joined by a newline, with none after the last.
    EXPECT_EQ(snapshot.proxyEngineLog, "started\nlistening");
}

TEST_F(AppModeTest, FavouritesToggleInInsertionOrder)
{
    m_preferences->setStringList("favorite_nodes", {"a"});
    m_container.read(favoritesProvider);
    flushMicrotasks();
    FavoritesNotifier &favorites = m_container.notifier(favoritesProvider);
    // From {a}, the toggles of b and c give {a, b, c}, and the second toggle of b takes it out
    // again, leaving {a, c}.
    favorites.toggle("b");
    favorites.toggle("c");
    favorites.toggle("b");
    EXPECT_EQ(m_container.read(favoritesProvider), QStringList({"a", "c"}));
    EXPECT_EQ(m_preferences->getStringList("favorite_nodes"), QStringList({"a", "c"}));
    // Added anew, b goes to the end and does not return to its former place.
    favorites.toggle("b");
    EXPECT_EQ(m_container.read(favoritesProvider), QStringList({"a", "c", "b"}));
}

}  // namespace
