#include "tools/demo_backend/demo_account.h"

#include <chrono>

namespace marvu::demo {

QList<DemoAccount> sampleAccounts()
{
    using namespace std::chrono;
    const IsoTime created = IsoTime::utc(Clock::current().now() - days(90));
    const IsoTime inAMonth = IsoTime::utc(Clock::current().now() + days(30));
    constexpr qint64 GiB = 1024LL * 1024 * 1024;

    DemoAccount demo{"u-demo", "demo", "demo-pass", "free", std::nullopt, 2, false, 3 * GiB, 10 * GiB, created, {}};
    DemoAccount vip{"u-vip", "vip", "vip-pass", "vip", inAMonth, 3, false, 12 * GiB, 200 * GiB, created, {}};
    DemoAccount full{"u-full", "full", "full-pass", "free", std::nullopt, 1, false, GiB, 10 * GiB, created, {}};
    full.devices.append({"dev-full-old", "token-full-old", "Old laptop", "Windows 10 Home", "windows", 7,
                         IsoTime::utc(Clock::current().now() - days(2))});
    DemoAccount blocked{"u-blocked", "blocked", "blocked-pass", "free", std::nullopt, 1, true, 0, 10 * GiB, created, {}};
    demo.credits = 300;
    DemoAccount barred{"u-barred", "barred", "barred-pass", "free", std::nullopt, 2, false, 0, 10 * GiB, created, {}};
    barred.credits = 120;
    barred.referralBlocked = true;
    return {demo, vip, full, blocked, barred};
}

}  // namespace marvu::demo
