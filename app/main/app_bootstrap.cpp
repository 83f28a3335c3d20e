#include "main/app_bootstrap.h"

#include "main/app_root.h"
#include "main/app_root_view.h"
#include "services/secure_store.h"
#include "services/secure_store_selector.h"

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
    return show(view, selectStore());
}

std::shared_ptr<SecureStore> AppBootstrap::selectStore() const
{
    // The scope takes its secure store at construction, and the engine expects the root view
    // before the entry returns, so the choice is waited for here, while the window is still
    // hidden. The event loop keeps running meanwhile, and the probe bounds the wait.
    return QCoro::waitFor(selectSecureStore(m_settings.secureStoreFolder, m_settings.keychainProbeWait));
}

bool AppBootstrap::show(QQuickView &view, std::shared_ptr<SecureStore> secureStore)
{
    // The view's children, its engine among them, go after the view has emitted destroyed(); the
    // root goes first, while the engine's theme and localization it feeds still exist.
    auto *root = new AppRoot(std::move(secureStore), *view.engine());
    QObject::connect(&view, &QObject::destroyed, [root] { delete root; });

    return showAppRootView(view);
}

}  // namespace marvu
