/*
 * Builds the request path for a role and leaves fetching and caching to the list cache.
 */
#include "services/announcement_service.h"

#include <QUrl>

namespace marvu {

AnnouncementService::AnnouncementService(std::shared_ptr<AuthService> authService)
    : m_authService(std::move(authService)),
      m_announcements(QStringLiteral("announcements"), "announcements", QStringLiteral("AnnouncementService"))
{
}

QString AnnouncementService::pathFor(const std::optional<QString> &role)
{
    // An empty role counts as none, so no bare "role=" is sent.
    if (!role || role->isEmpty())
        return QStringLiteral("/announcements");
    // Encoded: a role is outside text, and "&" or "#" in it would change the query.
    return QStringLiteral("/announcements?role=") + QString::fromLatin1(QUrl::toPercentEncoding(*role));
}

QCoro::Task<QList<Announcement>> AnnouncementService::fetch(std::optional<QString> role)
{
    // Keeps the cache member alive while it is awaited; the service must already be owned by a
    // shared_ptr.
    const std::shared_ptr<AnnouncementService> self = shared_from_this();
    co_return co_await m_announcements.fetch(m_authService, pathFor(role), role);
}

void AnnouncementService::invalidate()
{
    m_announcements.invalidate();
}

}  // namespace marvu
