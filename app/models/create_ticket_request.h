#pragma once

#include "models/ticket_enums.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// The body of a new ticket: what the user wrote and the context of this computer and account.
struct CreateTicketRequest {
    QString title;
    TicketCategory category = TicketCategory::CONNECTION_FAILURE;
    QString description;
    QString platform;
    QString osVersion;
    QString deviceModel;
    QString deviceAbi;
    qint64 appVersionCode = 0;
    QString appVersionName;
    QString userRole;
    std::optional<QString> vipExpiresAt;
    std::optional<QString> selectedServer;
    QString connectionStatus;

    // The members in their wire order; "vipExpiresAt" and "selectedServer" only when set.
    Json toJson() const;

    bool operator==(const CreateTicketRequest &) const = default;
};

}  // namespace marvu
