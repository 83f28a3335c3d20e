#pragma once

#include "models/faq_category.h"
#include "services/public_list_cache.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace marvu {

class AuthService;

// The FAQ from the public endpoint, with the last good answer kept for a minute. It never fails: a
// refused or unreadable answer gives the last good list, or an empty one. Owned by a shared pointer:
// a fetch under way keeps the service alive.
class FaqService : public std::enable_shared_from_this<FaqService> {
public:
    explicit FaqService(std::shared_ptr<AuthService> authService);

    QCoro::Task<QList<FaqCategory>> fetch();
    // The next fetch asks the backend; a fetch under way when this is called stores nothing.
    void invalidate();

private:
    std::shared_ptr<AuthService> m_authService;
    PublicListCache<FaqCategory> m_categories;
};

}  // namespace marvu
