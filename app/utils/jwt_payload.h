#pragma once

#include "utils/clock.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// Reads the claims of a JSON web token without verifying it: the client only needs to know when
// its own token runs out and which tier it names; the backend checks the signature.
namespace jwt_payload {

// The payload object of "header.payload.signature" (base64url, padding optional); none when the
// token has another shape or the payload is not a JSON object in UTF-8.
std::optional<Json> decode(const QString &token);

// True once `now` is past "exp" (seconds since 1970, fractions allowed). A token that cannot be
// decoded, or whose "exp" is missing or not a number, counts as expired. No clock-skew allowance.
bool isExpired(const QString &token, SysMicros now);

// The "role" claim when it is text.
std::optional<QString> role(const QString &token);

}  // namespace jwt_payload
}  // namespace marvu
