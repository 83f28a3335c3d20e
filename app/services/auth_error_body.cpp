/*
 * Picks the exception for a refused account call from its HTTP status and the body's "code". Two
 * exact pairs of status and code have exceptions of their own; anything else becomes a general
 * exception whose text is dug out of the body's "message". The helpers read optional members
 * leniently, so a missing code or message only moves the choice on to the next case.
 */
#include "services/auth_error_body.h"

#include "models/device.h"
#include "services/auth_exception.h"
#include "services/device_limit_exception.h"
#include "services/user_blocked_exception.h"
#include "utils/canonical_json.h"
#include "utils/json_reader.h"
#include "utils/json_type_error.h"

#include <QStringList>

namespace marvu {
namespace {

// A value as the user reads it: text as it stands, anything else as compact JSON.
QString textForm(const Json &value)
{
    return value.is_string() ? toQString(value) : QString::fromUtf8(canonicalJson(value));
}

std::optional<QString> textMember(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return toQString(*found);
}

// A missing or null "devices" gives an empty list; any other value that is not an array is an
// error.
QList<Device> listedDevices(const Json &body)
{
    QList<Device> devices;
    const auto found = body.find("devices");
    if (found == body.end() || found->is_null())
        return devices;
    if (!found->is_array())
        throw JsonTypeError("deviceLimit.devices: expected an array");
    for (const Json &device : *found)
        devices.append(Device::fromJson(device));
    return devices;
}

// The message forms the backend uses: {"message": {"code", "message"}}, {"code", "message"},
// {"message": [texts]} (validation errors) and {"message": text}. A null message counts as none.
QString messageOf(const Json &body, const QString &fallback)
{
    const auto found = body.find("message");
    if (found == body.end() || found->is_null())
        return fallback;
    const Json &message = *found;
    if (message.is_object()) {
        const auto inner = message.find("message");
        // An object without an inner message is shown whole as compact JSON, so its details still
        // reach the user.
        const QString text =
            inner == message.end() || inner->is_null() ? QString::fromUtf8(canonicalJson(message)) : textForm(*inner);
        const std::optional<QString> code = textMember(message, "code");
        return code ? *code + QStringLiteral(": ") + text : text;
    }
    const std::optional<QString> code = textMember(body, "code");
    // Only a text message gets the outer code in front: code "A1" with message "bad" gives "A1:
    // bad", while the list ["a", "b"] gives "a, b" without it.
    if (code && !code->isEmpty() && message.is_string())
        return *code + QStringLiteral(": ") + toQString(message);
    if (message.is_array()) {
        QStringList parts;
        for (const Json &element : message)
            parts.append(textForm(element));
        return parts.join(QStringLiteral(", "));
    }
    return textForm(message);
}

}  // namespace

void throwFromErrorBody(int status, const Json &body, const QString &fallback)
{
    const std::optional<QString> code = textMember(body, "code");
    // Status and code must both match; a 403 with another code, or with none, falls through to the
    // last line.
    if (status == 403 && code == QLatin1String("USER_BLOCKED"))
        throw UserBlockedException(QStringLiteral("此账号已被封禁，无法登录或注册。如有疑问请联系客服。"));
    if (status == 409 && code == QLatin1String("DEVICE_LIMIT_REACHED")) {
        const JsonReader reader(body, QStringLiteral("deviceLimit"));
        throw DeviceLimitException(textMember(body, "role").value_or(QStringLiteral("free")),
                                   reader.optionalWholeNumber("limit").value_or(1), listedDevices(body));
    }
    throw AuthException(messageOf(body, fallback));
}

}  // namespace marvu
