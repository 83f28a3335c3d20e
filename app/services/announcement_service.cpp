#include "services/announcement_service.h"

#include "services/auth_service.h"
#include "utils/debug_line.h"
#include "utils/json_reader.h"

#include <QUrl>

namespace marvu {
namespace {

QList<Announcement> readAnnouncements(const QByteArray &body)
{
    const Json object = parseJson(body, QStringLiteral("announcements"));
    const JsonReader reader(object, QStringLiteral("announcements"));
    QList<Announcement> announcements;
    if (reader.find("announcements")) {
        for (const Json &element : reader.requiredArray("announcements"))
            announcements.append(Announcement::fromJson(element));
    }
    return announcements;
}

}  // namespace

AnnouncementService::AnnouncementService(std::shared_ptr<AuthService> authService)
    : m_authService(std::move(authService))
{
}

QString AnnouncementService::pathFor(const std::optional<QString> &role)
{
    if (!role || role->isEmpty())
        return QStringLiteral("/announcements");
    // Encoded: a role is outside text, and "&" or "#" in it would change the query.
    return QStringLiteral("/announcements?role=") + QString::fromLatin1(QUrl::toPercentEncoding(*role));
}

QCoro::Task<QList<Announcement>> AnnouncementService::fetch(std::optional<QString> role)
{
    if (m_cache && m_fetchedAt && m_cachedRole == role && Clock::current().now() - *m_fetchedAt < cacheLifetime)
        co_return QList<Announcement>(*m_cache);  // a copy: QCoro moves from a plain lvalue
    const std::shared_ptr<AnnouncementService> self = shared_from_this();
    const std::shared_ptr<AuthService> authService = m_authService;
    const quint64 generation = m_generation;
    try {
        const HttpResponse response = co_await authService->publicGet(pathFor(role));
        if (response.status == 200) {
            QList<Announcement> announcements = readAnnouncements(response.body);
            if (generation == m_generation) {
                m_cache = announcements;
                m_fetchedAt = Clock::current().now();
                m_cachedRole = role;
            }
            co_return announcements;
        }
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[AnnouncementService] fetch error: ") + QString::fromUtf8(error.what()));
    }
    co_return m_cache.value_or(QList<Announcement>());
}

void AnnouncementService::invalidate()
{
    m_cache.reset();
    m_fetchedAt.reset();
    m_cachedRole.reset();
    ++m_generation;
}

}  // namespace marvu
