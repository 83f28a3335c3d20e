/*
 * Reads the FAQ categories from the backend through a list cache.
 */
#include "services/faq_service.h"

namespace marvu {

FaqService::FaqService(std::shared_ptr<AuthService> authService)
    : m_authService(std::move(authService)),
      m_categories(QStringLiteral("faq"), "categories", QStringLiteral("FaqService"))
{
}

QCoro::Task<QList<FaqCategory>> FaqService::fetch()
{
    // The coroutine holds this copy until it ends, so m_categories outlives the wait even if the
    // owners let go.
    const std::shared_ptr<FaqService> self = shared_from_this();
    co_return co_await m_categories.fetch(m_authService, QStringLiteral("/faq"), std::nullopt);
}

void FaqService::invalidate()
{
    m_categories.invalidate();
}

}  // namespace marvu
