#pragma once

#include <QStringList>

#include <memory>

namespace marvu {

class PreferencesStore;

// The starred node ids in the preferences store ("favorite_nodes"), in the order they were added.
class FavoritesService {
public:
    explicit FavoritesService(std::shared_ptr<PreferencesStore> preferences);

    QStringList load() const;
    void save(const QStringList &ids);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace marvu
