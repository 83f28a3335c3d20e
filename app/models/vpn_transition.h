#pragma once

#include "models/vpn_status.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace marvu {

// One recorded status change of the connection.
struct VpnTransition {
    QDateTime ts;  // local time of the record
    VpnStatus from = VpnStatus::disconnected;
    VpnStatus to = VpnStatus::disconnected;
    std::optional<QString> reason;  // a short machine word, such as "quota_exceeded"

    // "ts" (in UTC, the one ISO writer), "from", "to", and "reason" only when set.
    Json toJson() const;

    bool operator==(const VpnTransition &) const = default;
};

}  // namespace marvu
