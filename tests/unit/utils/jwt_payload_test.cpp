/*
 * Checks how expiry and role are read from a token's payload, the middle one of its three parts.
 * The tokens are built here with a made-up last part, so the readers cannot depend on a valid
 * signature. A token that cannot be read counts as expired and has no role.
 */
#include "utils/jwt_payload.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace std::chrono;
using namespace marvu;

namespace {

// Takes raw bytes, so a payload may be broken JSON or invalid UTF-8.
QString tokenWithPayload(const QByteArray &payload)
{
    const auto part = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"HS256"})") + u'.' + part(payload) + QStringLiteral(".c2ln");
}

TEST(JwtPayload, ExpiryIsComparedWithoutSkewAndUnreadableTokensCountAsExpired)
{
    // A token is expired once its exp lies before this time: 1000 still holds, 999.5 does not.
    // Rounding 999.5 up would wrongly keep that token alive.
    const SysMicros now(seconds(1'000));
    struct Row {
        const char *name;
        QString token;
        bool expired;
    };
    const std::vector<Row> rows = {
        {"future exp", tokenWithPayload(R"({"exp":1001})"), false},
        {"exp now", tokenWithPayload(R"({"exp":1000})"), false},
        {"exp past", tokenWithPayload(R"({"exp":999})"), true},
        {"fractional exp just ahead", tokenWithPayload(R"({"exp":1000.5})"), false},
        {"fractional exp just behind", tokenWithPayload(R"({"exp":999.5})"), true},
        {"no exp", tokenWithPayload(R"({"sub":"u1"})"), true},
        {"text exp", tokenWithPayload(R"({"exp":"1001"})"), true},
        {"payload not an object", tokenWithPayload("[1001]"), true},
        {"payload not JSON", tokenWithPayload("exp=1001"), true},
        {"payload not UTF-8", tokenWithPayload("{\"exp\":1001,\"n\":\"\xff\"}"), true},
        {"two parts", QStringLiteral("a.b"), true},
        {"four parts", tokenWithPayload(R"({"exp":1001})") + QStringLiteral(".x"), true},
        {"not base64url", QStringLiteral("a.!!!.c"), true},
        {"empty", QString(), true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(jwt_payload::isExpired(row.token, now), row.expired) << row.name;
}

TEST(JwtPayload, PaddedAndUnpaddedPayloadsDecodeAlike)
{
    // Payload lengths that need no padding, one and two padding characters.
    for (const char *role : {"vip", "svip", "sviip"}) {
        // The payloads have 14, 15 and 16 bytes, for which Base64 would end in one, no and two
        // '='. The token leaves these out, so the decoder must do without them.
        const QByteArray payload = QByteArray(R"({"role":")") + role + R"("})";
        EXPECT_EQ(jwt_payload::role(tokenWithPayload(payload)), QLatin1String(role)) << role;
    }
    EXPECT_EQ(jwt_payload::role(tokenWithPayload(R"({"role":1})")), std::nullopt);
    EXPECT_EQ(jwt_payload::role(QStringLiteral("garbage")), std::nullopt);
}

}  // namespace
