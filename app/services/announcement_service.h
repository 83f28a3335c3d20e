#pragma once

#include "models/announcement.h"
#include "services/public_list_cache.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

class AuthService;

// The service's announcements for a membership role, from the public endpoint, the last good answer
// kept for a minute per role. It never fails: a refused or unreadable answer gives the last good
// list (of whatever role), or an empty one. Owned by a shared pointer: a fetch under way keeps it alive.
class AnnouncementService : public std::enable_shared_from_this<AnnouncementService> {
public:
    explicit AnnouncementService(std::shared_ptr<AuthService> authService);

    QCoro::Task<QList<Announcement>> fetch(std::optional<QString> role);
    // The next fetch asks the backend; a fetch under way when this is called stores nothing.
    void invalidate();

    // "/announcements", with the role percent-encoded as the query's value when there is one.
    static QString pathFor(const std::optional<QString> &role);

private:
    std::shared_ptr<AuthService> m_authService;
    PublicListCache<Announcement> m_announcements;
};

}  // namespace marvu
