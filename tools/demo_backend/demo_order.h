#pragma once

#include "utils/iso_time.h"

#include <QString>

#include <optional>

namespace marvu::demo {

struct DemoOrder {
    QString id;
    QString outTradeNo;
    QString accountId;
    QString planCode;
    QString method;  // "alipay" or "wxpay"
    QString status;  // "PENDING", "PAID", ...
    QString role;
    QString planNameZh;
    qint64 amountCents = 0;
    qint64 durationDays = 0;
    qint64 bonusDays = 0;  // SVIP days for remaining VIP time
    qint64 rebateCredits = 0;
    bool isUpgrade = false;
    IsoTime createdAt;
    std::optional<IsoTime> expiresAt;
    std::optional<IsoTime> paidAt;
    std::optional<IsoTime> vipExpiresAfter;
};

}  // namespace marvu::demo
