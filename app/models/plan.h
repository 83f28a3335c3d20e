#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// One membership plan on sale (an element of GET /payments/plans). Money in cents of yuan.
struct Plan {
    QString code;
    QString role;  // tier it grants: "vip" or "svip"
    qint64 durationDays = 0;
    qint64 priceCents = 0;
    std::optional<qint64> originalCents;  // list price before a discount
    qint64 perDayCents = 0;
    QString nameZh;
    QString nameEn;
    qint64 sortOrder = 0;
    qint64 rebateCreditsPerYuan = 0;

    // Throws JsonTypeError for a missing required member or a member of another type.
    static Plan fromJson(const Json &object);

    // The whole percentage saved against the list price, halves away from zero; none without a
    // list price or when the price is not below it.
    std::optional<qint64> savePct() const;

    bool operator==(const Plan &) const = default;
};

}  // namespace marvu
