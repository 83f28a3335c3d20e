#pragma once

#include "models/client_geo.h"
#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// The signed-in account as the backend describes it (GET /users/me and the sign-in answers); stored
// as JSON text under "user_data".
struct User {
    QString id;
    QString username;
    QString role;  // "vip" and "svip" are the paid tiers; anything else is the free tier
    QString referralCode;
    qint64 credits = 0;
    std::optional<IsoTime> vipExpiresAt;
    IsoTime createdAt;
    std::optional<ClientGeo> clientGeo;
    std::optional<qint64> bytesUsed;  // data used this period
    std::optional<qint64> bytesQuota;  // data allowance this period
    qint64 unreadNotifications = 0;
    qint64 unreadTicketReplies = 0;
    bool degraded = false;
    std::optional<QString> degradeReason;
    bool referralBlocked = false;
    std::optional<IsoTime> referralBlockedAt;

    // Throws UserParseException when "id", "username" or "role" is not text, and JsonTypeError when
    // another member has a type it cannot have.
    static User fromJson(const Json &object);
    // The stored form. Unread counters are not written: a stored user reads them back as 0.
    Json toJson() const;

    // Derived values, measured against Clock::current().
    bool isPaid() const;
    // Whole days left, rounded up; 0 once expired; none without an expiry.
    std::optional<qint64> daysUntilExpiry() const;
    // The referral share of the unread notifications, within 0..unreadNotifications (0 when that is
    // negative).
    qint64 unreadReferral() const;
    bool isFraudDegraded() const;

    bool operator==(const User &) const = default;
};

// "vip" and "svip", whether or not the membership has run out.
bool isPaidRole(const QString &role);

// The month's data use of a free account as a fraction within 0..1; none for a paid account and
// when the backend sent no quota, or a quota below 1 byte.
std::optional<double> quotaFraction(const User &user);

}  // namespace marvu
