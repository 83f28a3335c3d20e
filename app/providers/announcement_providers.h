#pragma once

#include "models/announcement.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>

namespace marvu {

class AnnouncementService;

// The announcement client with its per-role minute of cache, alive as long as the root scope.
extern const Provider<std::shared_ptr<AnnouncementService>> announcementServiceProvider;
// The announcements for the signed-in user's role (none when signed out or a guest), fetched again on
// every change of the sign-in state (or answered by the cache).
extern const FutureProvider<QList<Announcement>> announcementsProvider;

}  // namespace marvu
