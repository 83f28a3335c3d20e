/*
 * Splits a token into its three parts, decodes the middle one into a JSON object and looks up
 * single claims in it. Both claim readers run decode again on each call, so no parsed state is
 * shared between them. A malformed token gives an empty result, which isExpired turns into true.
 */
#include "utils/jwt_payload.h"

#include "utils/json_format_error.h"

#include <QByteArray>
#include <QStringList>

namespace marvu::jwt_payload {

std::optional<Json> decode(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray encoded = parts.at(1).toLatin1();
    // Restores the padding that tokens may leave out: a part of 6 characters gets two '=' to reach
    // 8, and one already divisible by 4 stays as it is.
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    const QByteArray::FromBase64Result payload = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return std::nullopt;
    try {
        Json claims = parseJson(*payload, QStringLiteral("token payload"));
        if (!claims.is_object())
            return std::nullopt;
        return claims;
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
}

bool isExpired(const QString &token, SysMicros now)
{
    const std::optional<Json> claims = decode(token);
    if (!claims)
        return true;
    const auto exp = claims->find("exp");
    if (exp == claims->end() || !exp->is_number())
        return true;
    // Computed as a double so that fractions count: an "exp" of 1.5 gives 1500000, and a clock at
    // exactly that value is not yet expired.
    const double expiresAtMicros = exp->get<double>() * 1e6;
    return double(now.time_since_epoch().count()) > expiresAtMicros;
}

std::optional<QString> role(const QString &token)
{
    const std::optional<Json> claims = decode(token);
    if (!claims)
        return std::nullopt;
    const auto role = claims->find("role");
    if (role == claims->end() || !role->is_string())
        return std::nullopt;
    return toQString(*role);
}

}  // namespace marvu::jwt_payload
