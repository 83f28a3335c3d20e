#pragma once

#include "models/faq_category.h"
#include "utils/clock.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace marvu {

class AuthService;

// The FAQ from the public endpoint, with the last good answer kept for a minute. It never fails: a
// refused or unreadable answer gives the last good list, or an empty one. Owned by a shared pointer:
// a fetch under way keeps the service alive.
class FaqService : public std::enable_shared_from_this<FaqService> {
public:
    static constexpr std::chrono::microseconds cacheLifetime = std::chrono::seconds(60);

    explicit FaqService(std::shared_ptr<AuthService> authService);

    QCoro::Task<QList<FaqCategory>> fetch();
    // The next fetch asks the backend; a fetch under way when this is called stores nothing.
    void invalidate();

private:
    std::shared_ptr<AuthService> m_authService;
    std::optional<QList<FaqCategory>> m_cache;
    std::optional<SysMicros> m_fetchedAt;
    quint64 m_generation = 0;
};

}  // namespace marvu
