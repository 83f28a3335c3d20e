#pragma once

#include "state/notifier.h"

#include <QStringList>

#include <memory>

namespace marvu {

class FavoritesService;

// The starred node ids for the server list, in insertion order without repeats.
class FavoritesNotifier : public Notifier<QStringList> {
public:
    // Removes the id when starred, else adds it at the end; then saves.
    void toggle(const QString &id);

protected:
    QStringList build() override;

private:
    std::shared_ptr<FavoritesService> m_service;
};

}  // namespace marvu
