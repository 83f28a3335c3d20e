#pragma once

#include "tools/demo_backend/demo_device.h"
#include "utils/iso_time.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace marvu::demo {

struct DemoAccount {
    QString id;
    QString username;
    QString password;
    QString role;  // "free", "vip" or "svip"
    std::optional<IsoTime> vipExpiresAt;
    int deviceLimit = 1;
    bool blocked = false;
    qint64 bytesUsed = 0;
    qint64 bytesQuota = 0;
    IsoTime createdAt;
    QList<DemoDevice> devices;
    qint64 credits = 0;
    bool referralBlocked = false;  // barred from invitations and redeeming credits
    bool degraded = false;  // served on slower nodes
    std::optional<QString> degradeReason = std::nullopt;

    // `length` more of `newRole`: counted on from the current end while a membership of the same role
    // still runs at `now`, else from `now`.
    void extendMembership(const QString &newRole, std::chrono::days length, const IsoTime &now);
};

// The accounts a demo run starts with: one of each tier, one already at its device limit, one
// blocked, one barred from the invitation programme, and one for each state the sign-in gate and the
// account screens show: a membership about to end, an ended one, a degraded free account, free data
// nearly and fully used, and a VIP account over its device limit with a web login among its devices.
// Their names and passwords are printed at start.
QList<DemoAccount> sampleAccounts();

}  // namespace marvu::demo
