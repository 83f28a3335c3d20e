#include "services/faq_service.h"

#include "services/auth_service.h"
#include "utils/debug_line.h"
#include "utils/json_reader.h"

namespace marvu {
namespace {

QList<FaqCategory> readCategories(const QByteArray &body)
{
    const Json object = parseJson(body, QStringLiteral("faq"));
    const JsonReader reader(object, QStringLiteral("faq"));
    QList<FaqCategory> categories;
    if (reader.find("categories")) {
        for (const Json &category : reader.requiredArray("categories"))
            categories.append(FaqCategory::fromJson(category));
    }
    return categories;
}

}  // namespace

FaqService::FaqService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QCoro::Task<QList<FaqCategory>> FaqService::fetch()
{
    if (m_cache && m_fetchedAt && Clock::current().now() - *m_fetchedAt < cacheLifetime)
        co_return QList<FaqCategory>(*m_cache);  // a copy: QCoro moves from a plain lvalue
    const std::shared_ptr<FaqService> self = shared_from_this();
    const std::shared_ptr<AuthService> authService = m_authService;
    const quint64 generation = m_generation;
    try {
        const HttpResponse response = co_await authService->publicGet(QStringLiteral("/faq"));
        if (response.status == 200) {
            QList<FaqCategory> categories = readCategories(response.body);
            if (generation == m_generation) {
                m_cache = categories;
                m_fetchedAt = Clock::current().now();
            }
            co_return categories;
        }
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[FaqService] fetch error: ") + QString::fromUtf8(error.what()));
    }
    co_return m_cache.value_or(QList<FaqCategory>());
}

void FaqService::invalidate()
{
    m_cache.reset();
    m_fetchedAt.reset();
    ++m_generation;
}

}  // namespace marvu
