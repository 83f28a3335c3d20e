#pragma once

#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

namespace marvu {

// One credit transaction of the history (GET /credits/history).
struct CreditTxn {
    qint64 amount = 0;  // negative for a debit
    qint64 balanceAfter = 0;
    QString reason;  // a reason code, see creditReasonLabel
    IsoTime createdAt;  // the epoch when absent or no date

    // Throws JsonTypeError for a member of another type ("id" and "type" are checked, not kept).
    static CreditTxn fromJson(const Json &object);

    bool operator==(const CreditTxn &) const = default;
};

}  // namespace marvu
