/*
 * Reads an account from JSON, writes its stored form and derives values from it. Reading checks
 * the identity members first, with an exception of their own, and takes the rest through
 * JsonReader; an unusable time or byte counter counts as absent. Writing leaves absent members
 * out, except vipExpiresAt, which becomes null; fromJson reads both forms as absent. Paid status
 * and days left depend on the clock, so they can change while the value stays the same.
 */
#include "models/user.h"

#include "models/user_parse_exception.h"
#include "utils/json_reader.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace marvu {
namespace {

std::optional<IsoTime> timeIfText(const JsonReader &reader, const char *key)
{
    const Json *value = reader.find(key);
    // Another type and an unreadable text both end as none, so a bad time does not reject the
    // whole account.
    if (!value || !value->is_string())
        return std::nullopt;
    return IsoTime::parse(toQString(*value));
}

bool isDecimalInteger(const QString &text)
{
    // Judges the form only, not the range: "+5" passes, while " 5", "5.0", "-" and an empty text
    // do not.
    const qsizetype start = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    return text.size() > start
        && std::all_of(text.begin() + start, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A byte counter: a JSON integer, or an integer written as decimal text.
std::optional<qint64> byteCount(const JsonReader &reader, const char *key)
{
    const Json *value = reader.find(key);
    if (!value)
        return std::nullopt;
    // The JSON parser stores non-negative integers as unsigned, so from parsed text only negative
    // ones arrive here.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    // Compared as unsigned, before the conversion: a counter above 9223372036854775807 would not
    // fit qint64. It falls through to the text check and gives none.
    if (value->is_number_unsigned() && value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(value->get<quint64>());
    if (!value->is_string())
        return std::nullopt;
    const QString text = toQString(*value);
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    // toLongLong refuses values beyond the range of qint64, and the form check refuses padded
    // text.
    if (!ok || !isDecimalInteger(text))
        return std::nullopt;
    return count;
}

Json timeOrNull(const std::optional<IsoTime> &time)
{
    return time ? jsonString(time->toIsoString()) : Json(nullptr);
}

}  // namespace

User User::fromJson(const Json &object)
{
    // Runs before the reader exists, so a value that is not an object, or lacks a text identity,
    // raises UserParseException and not one of the reader's errors.
    for (const char *key : {"id", "username", "role"}) {
        if (!object.is_object() || !object.contains(key) || !object.at(key).is_string())
            throw UserParseException(QStringLiteral("user response missing core identity fields (id/username/role)"));
    }
    const JsonReader reader(object, QStringLiteral("user"));
    User user;
    user.id = reader.requiredString("id");
    user.username = reader.requiredString("username");
    user.role = reader.requiredString("role");
    user.referralCode = reader.stringOr("referralCode", QString());
    user.credits = reader.optionalWholeNumber("credits").value_or(0);
    user.vipExpiresAt = timeIfText(reader, "vipExpiresAt");
    // createdAt is not optional in the type, so an absent or unreadable time becomes a default
    // IsoTime.
    user.createdAt = timeIfText(reader, "createdAt").value_or(IsoTime());
    if (const Json *geo = reader.find("clientGeo"); geo && geo->is_object())
        user.clientGeo = ClientGeo::fromJson(*geo);
    user.bytesUsed = byteCount(reader, "bytesUsed");
    user.bytesQuota = byteCount(reader, "bytesQuota");
    user.unreadNotifications = reader.intOr("unreadNotifications", 0);
    user.unreadTicketReplies = reader.intOr("unreadTicketReplies", 0);
    user.degraded = reader.boolOr("degraded", false);
    user.degradeReason = reader.optionalString("degradeReason");
    user.referralBlocked = reader.boolOr("referralBlocked", false);
    user.referralBlockedAt = timeIfText(reader, "referralBlockedAt");
    return user;
}

Json User::toJson() const
{
    Json json{
        {"id", jsonString(id)},
        {"username", jsonString(username)},
        {"role", jsonString(role)},
        {"referralCode", jsonString(referralCode)},
        {"credits", credits},
        {"vipExpiresAt", timeOrNull(vipExpiresAt)},
        {"createdAt", jsonString(createdAt.toIsoString())},
    };
    if (clientGeo)
        json["clientGeo"] = clientGeo->toJson();
    // Written as decimal text, a form byteCount accepts: 1500 is stored as "1500" and read back as
    // 1500.
    if (bytesUsed)
        json["bytesUsed"] = std::to_string(*bytesUsed);
    if (bytesQuota)
        json["bytesQuota"] = std::to_string(*bytesQuota);
    json["degraded"] = degraded;
    if (degradeReason)
        json["degradeReason"] = jsonString(*degradeReason);
    json["referralBlocked"] = referralBlocked;
    if (referralBlockedAt)
        json["referralBlockedAt"] = jsonString(referralBlockedAt->toIsoString());
    return json;
}

bool User::isPaid() const
{
    // A paid role without an expiry has no time limit. The comparison is strict, so a membership
    // ending exactly now has run out.
    return isPaidRole(role) && (!vipExpiresAt || vipExpiresAt->instant() > Clock::current().now());
}

std::optional<qint64> User::daysUntilExpiry() const
{
    if (!vipExpiresAt)
        return std::nullopt;
    using std::chrono::seconds;
    const qint64 secondsLeft =
        std::chrono::duration_cast<seconds>(vipExpiresAt->instant() - Clock::current().now()).count();
    constexpr qint64 secondsPerDay = 86'400;
    // Adding a day less one second before the division rounds up: 1 second left gives 86400 /
    // 86400 = 1, 86400 seconds still give 1, and 86401 give 2.
    return secondsLeft > 0 ? (secondsLeft + secondsPerDay - 1) / secondsPerDay : 0;
}

qint64 User::unreadReferral() const
{
    qint64 difference = 0;
    // On overflow the sign of the replies tells the direction. Subtracting a negative count
    // overflows upwards, where the cap below would give unreadNotifications anyway; the other
    // direction means 0.
    if (qSubOverflow(unreadNotifications, unreadTicketReplies, &difference))
        difference = unreadTicketReplies < 0 ? unreadNotifications : 0;
    // 5 notifications with 2 ticket replies give 3; 2 with 5 give -3, raised to 0; 3 with -2 give
    // 5, cut to 3.
    return std::max<qint64>(0, std::min(difference, unreadNotifications));
}

bool User::isFraudDegraded() const
{
    // An absent reason compares unequal, and the match is case-sensitive.
    return degradeReason == QLatin1String("FRAUD");
}

bool isPaidRole(const QString &role)
{
    return role == QLatin1String("vip") || role == QLatin1String("svip");
}

std::optional<double> quotaFraction(const User &user)
{
    // isPaid looks at the expiry, so an expired "vip" gets a fraction like a free account. The
    // lower bound on the quota also rules out a division by zero.
    if (user.isPaid() || !user.bytesQuota || !user.bytesUsed || *user.bytesQuota < 1)
        return std::nullopt;
    // 150 bytes used of 100 give 1.5, returned as 1.0; a negative counter gives 0.0.
    return std::clamp(double(*user.bytesUsed) / double(*user.bytesQuota), 0.0, 1.0);
}

}  // namespace marvu
