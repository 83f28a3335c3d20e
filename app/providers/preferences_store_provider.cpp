/*
 * Opens the JSON preferences file under Qt's per-application data location and hands it out behind
 * the `PreferencesStore` interface.
 */
#include "providers/preferences_store_provider.h"

#include "services/json_preferences_store.h"
#include "services/logger_service.h"

#include <QStandardPaths>

namespace marvu {

const Provider<std::shared_ptr<PreferencesStore>> preferencesStoreProvider([](Ref) -> std::shared_ptr<PreferencesStore> {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    auto store = std::make_shared<JsonPreferencesStore>(folder + QStringLiteral("/preferences.json"));
    // A load error ends in a warning, not a throw: the store is returned all the same, so its
    // readers still get an object to work with.
    if (const std::optional<StoreError> &error = store->loadError())
        LoggerService::instance().w(QStringLiteral("App"), QString::fromUtf8(error->what()));
    return store;
});

}  // namespace marvu
