#pragma once

#include "models/ticket.h"
#include "state/async_value.h"
#include "state/notifier.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace marvu {

// The first page of the user's tickets. It fetches when first used and again only when asked; every
// fetch shows loading without the previous list until it ends.
class TicketListNotifier : public Notifier<AsyncValue<QList<Ticket>>> {
public:
    QCoro::Task<void> fetch();

protected:
    AsyncValue<QList<Ticket>> build() override;
};

}  // namespace marvu
