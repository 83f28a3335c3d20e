#pragma once

#include "models/ticket.h"

#include <QString>

#include <optional>

namespace marvu {

// The state of one open ticket: loading at first, then the ticket or the failure of its load.
struct TicketDetailState {
    std::optional<Ticket> ticket;
    bool isLoading = true;
    std::optional<QString> error;

    // The same loading flag with another ticket; the error is cleared.
    TicketDetailState copyWith(Ticket next) const { return {std::move(next), isLoading, std::nullopt}; }

    bool operator==(const TicketDetailState &) const = default;
};

}  // namespace marvu
