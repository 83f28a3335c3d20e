/*
 * Builds the list of accounts the demo starts with, each one showing a different state of the
 * client: plan, expiry, traffic use, device limit or a restriction. Times are worked out from the
 * current clock at each call, so "expiring" is always about to expire and "expired" always in the
 * past. The braces fill DemoAccount by position, so its field order matters here; rarer fields are
 * set by name afterwards.
 */
#include "tools/demo_backend/demo_account.h"

#include <chrono>

namespace marvu::demo {

QList<DemoAccount> sampleAccounts()
{
    using namespace std::chrono;
    const IsoTime created = IsoTime::utc(Clock::current().now() - days(90));
    const IsoTime inAMonth = IsoTime::utc(Clock::current().now() + days(30));
    // The LL suffix makes the product 64-bit, which the multiples need: 200 GiB is 214748364800,
    // far beyond a 32-bit int.
    constexpr qint64 GiB = 1024LL * 1024 * 1024;

    DemoAccount demo{"u-demo", "demo", "demo-pass", "free", std::nullopt, 2, false, 3 * GiB, 10 * GiB, created, {}};
    DemoAccount vip{"u-vip", "vip", "vip-pass", "vip", inAMonth, 3, false, 12 * GiB, 200 * GiB, created, {}};
    DemoAccount full{"u-full", "full", "full-pass", "free", std::nullopt, 1, false, GiB, 10 * GiB, created, {}};
    // This account's limit is 1, so this single device already fills it.
    full.devices.append({"dev-full-old", "token-full-old", "Old laptop", "Windows 10 Home", "windows", 7,
                         IsoTime::utc(Clock::current().now() - days(2))});
    DemoAccount blocked{"u-blocked", "blocked", "blocked-pass", "free", std::nullopt, 1, true, 0, 10 * GiB, created, {}};
    demo.credits = 300;
    DemoAccount barred{"u-barred", "barred", "barred-pass", "free", std::nullopt, 2, false, 0, 10 * GiB, created, {}};
    barred.credits = 120;
    barred.referralBlocked = true;

    // The extra three hours keep the time left at two whole days for the first hours of a run;
    // with exactly two days it would drop to one day and some hours at once.
    const IsoTime inTwoDays = IsoTime::utc(Clock::current().now() + days(2) + hours(3));
    const IsoTime fiveDaysAgo = IsoTime::utc(Clock::current().now() - days(5));
    DemoAccount expiring{"u-expiring", "expiring", "expiring-pass", "vip", inTwoDays, 3, false, 20 * GiB, 200 * GiB,
                         created, {}};
    DemoAccount expired{"u-expired", "expired", "expired-pass", "vip", fiveDaysAgo, 3, false, 0, 10 * GiB, created, {}};
    DemoAccount degraded{"u-degraded", "degraded", "degraded-pass", "free", std::nullopt, 2, false, GiB, 10 * GiB,
                         created, {}};
    degraded.degraded = true;
    degraded.degradeReason = QStringLiteral("ABUSE");
    // 9 of 10 GiB leaves a tenth of the traffic, while the next account has used exactly its whole
    // allowance.
    DemoAccount nearly{"u-nearly", "nearly", "nearly-pass", "free", std::nullopt, 2, false, 9 * GiB, 10 * GiB, created, {}};
    DemoAccount usedUp{"u-usedup", "usedup", "usedup-pass", "free", std::nullopt, 2, false, 10 * GiB, 10 * GiB, created, {}};
    DemoAccount crowded{"u-crowded", "crowded", "crowded-pass", "vip", inAMonth, 3, false, 5 * GiB, 200 * GiB, created, {}};
    // Five devices against a limit of 3 put this account over it, not just at it. The hours are
    // how long ago each was seen, from 1 hour to 45 days.
    const struct {
        const char *label;
        const char *model;
        const char *platform;
        hours seen;
    } crowdedDevices[] = {
        {"Office PC", "Windows 11 Pro", "windows", hours(3)},
        {"Home laptop", "Windows 10 Home", "windows", hours(30)},
        {"Living room", "Living room", "windows", hours(24 * 12)},
        {"Old desktop", "Windows 10 Pro", "windows", hours(24 * 45)},
        {"Chrome on a Mac", "Chrome", "web", hours(1)},
    };
    int number = 1;
    for (const auto &device : crowdedDevices) {
        // The running number gives each device its own id and token, from dev-crowded-1 to
        // dev-crowded-5.
        crowded.devices.append({QStringLiteral("dev-crowded-%1").arg(number), QStringLiteral("token-crowded-%1").arg(number),
                                QString::fromLatin1(device.label), QString::fromLatin1(device.model),
                                QString::fromLatin1(device.platform), 8, IsoTime::utc(Clock::current().now() - device.seen)});
        ++number;
    }
    // The list takes copies, so a field has to be set above this line to count.
    return {demo, vip, full, blocked, barred, expiring, expired, degraded, nearly, usedUp, crowded};
}

}  // namespace marvu::demo
