/*
 * Keeps the starred ids, empty at first and filled from the store in a microtask once build() has
 * returned.
 */
#include "providers/favorites_notifier.h"

#include "providers/preferences_store_provider.h"
#include "services/favorites_service.h"
#include "utils/microtask.h"

namespace marvu {

QStringList FavoritesNotifier::build()
{
    m_service = std::make_shared<FavoritesService>(ref().read(preferencesStoreProvider));
    const AliveToken alive = aliveToken();
    scheduleMicrotask([this, alive, service = m_service] {
        if (alive)
            setState(service->load());
    });
    return QStringList();
}

void FavoritesNotifier::toggle(const QString &id)
{
    QStringList next = state();
    // From [a, b], toggling a gives [b], and toggling it again gives [b, a].
    if (!next.removeOne(id))
        next.append(id);
    setState(next);
    m_service->save(next);
}

}  // namespace marvu
