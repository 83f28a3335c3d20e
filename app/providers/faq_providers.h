#pragma once

#include "models/faq_category.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>

namespace marvu {

class FaqService;

// The FAQ client with its one-minute cache, alive as long as the root scope.
extern const Provider<std::shared_ptr<FaqService>> faqServiceProvider;
// The FAQ for the views that show it; fetched again (or answered by the cache) by its next watcher.
extern const FutureProvider<QList<FaqCategory>> faqProvider;

}  // namespace marvu
