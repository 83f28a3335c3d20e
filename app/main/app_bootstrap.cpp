#include "main/app_bootstrap.h"

#include "main/app_root.h"
#include "main/app_root_view.h"
#include "services/secure_store.h"
#include "services/secure_store_selector.h"
#include "services/xray_config_file.h"
#include "utils/spawn_detached.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>

namespace marvu {

using namespace std::chrono_literals;

AppBootstrap::Settings AppBootstrap::standardSettings()
{
    return {QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/secure"), 2s};
}

AppBootstrap::AppBootstrap(Settings settings) : m_settings(std::move(settings)) {}

bool AppBootstrap::start(QQuickView &view) const
{
    // A run that ended without its teardown (a crash, a kill) may have left the node's credentials.
    removeXrayConfigs();
    if (!showAppRootView(view))
        return false;
    spawnDetached([](AppBootstrap bootstrap, QPointer<QQuickView> shown) -> QCoro::Task<> {
        std::shared_ptr<SecureStore> store = co_await bootstrap.selectStore();
        if (shown)
            attachRoot(*shown, std::move(store));
    }(*this, QPointer<QQuickView>(&view)));
    return true;
}

QCoro::Task<std::shared_ptr<SecureStore>> AppBootstrap::selectStore() const
{
    co_return co_await selectSecureStore(m_settings.secureStoreFolder, m_settings.keychainProbeWait);
}

void AppBootstrap::attachRoot(QQuickView &view, std::shared_ptr<SecureStore> secureStore)
{
    // The view's children, its engine among them, go after the view has emitted destroyed(); the
    // root goes first, while the engine's theme and localization it feeds still exist.
    auto *root = new AppRoot(std::move(secureStore), *view.engine());
    QObject::connect(&view, &QObject::destroyed, [root] { delete root; });

    // The pages' view models find the root scope when they are made, so they are made only now.
    if (QQuickItem *rootItem = view.rootObject())
        rootItem->setProperty("started", true);
}

}  // namespace marvu
