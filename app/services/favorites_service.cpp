/*
 * Loads and saves the favorite node ids under one preferences key; saving replaces the whole list,
 * so adding an id means load, change, save.
 */
#include "services/favorites_service.h"

#include "services/preferences_store.h"

namespace marvu {
namespace {

const QString FavoritesKey = QStringLiteral("favorite_nodes");

}  // namespace

FavoritesService::FavoritesService(std::shared_ptr<PreferencesStore> preferences)
    : m_preferences(std::move(preferences))
{
}

QStringList FavoritesService::load() const
{
    // A list that was never stored reads as empty.
    return m_preferences->getStringList(FavoritesKey).value_or(QStringList());
}

void FavoritesService::save(const QStringList &ids)
{
    m_preferences->setStringList(FavoritesKey, ids);
}

}  // namespace marvu
