/*
 * Feeds small JSON texts to the readers for devices and public configuration, and compares the
 * request body written for a device's identity. The cases separate three outcomes for a member: a
 * default when it is missing, none when it is empty, and JsonTypeError when it has the wrong type.
 * Where a default is the present time, a manual clock is installed first so that the result can be
 * compared exactly.
 */
#include "models/app_public_config.h"
#include "models/device.h"
#include "models/device_identity_payload.h"
#include "utils/json_type_error.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using namespace marvu;

namespace {

// Installs a clock for the length of a scope. Clock::override gets a bare pointer, so the clock
// has to outlive this object. The destructor sets nullptr instead of an earlier override, so two
// of these should not be nested.
class ScopedClock {
public:
    explicit ScopedClock(const Clock &clock) { Clock::override(&clock); }
    ~ScopedClock() { Clock::override(nullptr); }
};

TEST(Device, DefaultsForMissingMembers)
{
    const ManualClock clock(SysMicros(seconds(1'700'000'000)));
    // Declared after the clock, and therefore destroyed before it.
    const ScopedClock fixed(clock);

    const Device bare = Device::fromJson(Json::parse(R"({"id":"d1"})"));
    EXPECT_EQ(bare.label, "Unknown device");
    EXPECT_EQ(bare.model, "");
    EXPECT_EQ(bare.lastSeenAt.instant(), clock.now());
    EXPECT_FALSE(bare.isCurrentDevice);
    EXPECT_EQ(bare.lastSeenIpMasked, std::nullopt);
    EXPECT_EQ(bare.appVersionCode, std::nullopt);
    EXPECT_FALSE(bare.isWeb());

    // A time that is text but cannot be parsed is treated like a missing one.
    const Device unreadableTime = Device::fromJson(Json::parse(R"({"id":"d1","lastSeenAt":"yesterday"})"));
    EXPECT_EQ(unreadableTime.lastSeenAt.instant(), clock.now());

    // appVersionCode is written as 8.0 here and still reads as the integer 8.
    const Device full = Device::fromJson(Json::parse(
        R"({"id":"d2","label":"Laptop","model":"X1","lastSeenAt":"2024-03-01T10:00:00Z","lastSeenIpMasked":"10.0.*.*",)"
        R"("isCurrentDevice":true,"platform":"web","appVersionCode":8.0,"osVersion":"Windows 11","isp":"ISP"})"));
    EXPECT_EQ(full.label, "Laptop");
    EXPECT_EQ(full.lastSeenAt, *IsoTime::parse(u"2024-03-01T10:00:00Z"));
    EXPECT_EQ(full.lastSeenIpMasked, "10.0.*.*");
    EXPECT_TRUE(full.isCurrentDevice);
    EXPECT_TRUE(full.isWeb());
    EXPECT_EQ(full.appVersionCode, 8);
}

TEST(Device, MistypedMembersFailTheRead)
{
    // The first text lacks the required id; the others each give one member a wrong type, optional
    // members included.
    for (const char *text : {R"({"label":"no id"})", R"({"id":7})", R"({"id":"d","osVersion":11})",
                             R"({"id":"d","isp":false})", R"({"id":"d","isCurrentDevice":"yes"})"}) {
        EXPECT_THROW(Device::fromJson(Json::parse(text)), JsonTypeError) << text;
    }
}

TEST(DeviceIdentityPayload, TokenIsSentOnlyOnceIssued)
{
    const Json info{{"model", "m"}};
    const DeviceIdentityPayload withoutToken{std::nullopt, info};
    const DeviceIdentityPayload withToken{QStringLiteral("t1"), info};
    // Comparing the dumped text fixes the member order as well, and shows that an absent token is
    // left out rather than written as null.
    EXPECT_EQ(withoutToken.toRequestBody().dump(), R"({"deviceInfo":{"model":"m"}})");
    EXPECT_EQ(withToken.toRequestBody().dump(), R"({"deviceToken":"t1","deviceInfo":{"model":"m"}})");
}

TEST(AppPublicConfig, EmptyLinksReadAsNoneAndDownloadAddressesMustBeText)
{
    const AppPublicConfig config = AppPublicConfig::fromJson(Json::parse(
        R"({"statusChannelTelegram":"","statusChannelGitHub":"https://github.com/x/status","downloadPrimaryUrl":"https://d"})"));
    EXPECT_EQ(config.statusChannelTelegram, std::nullopt);
    EXPECT_EQ(config.statusChannelGitHub, "https://github.com/x/status");
    EXPECT_EQ(AppPublicConfig::fromJson(Json::object()), AppPublicConfig{});
    // An empty link is tolerated as none, but a number or a boolean is an error even though both
    // members are optional.
    EXPECT_THROW(AppPublicConfig::fromJson(Json::parse(R"({"downloadBackupUrl":1})")), JsonTypeError);
    EXPECT_THROW(AppPublicConfig::fromJson(Json::parse(R"({"statusChannelTelegram":true})")), JsonTypeError);
}

}  // namespace
