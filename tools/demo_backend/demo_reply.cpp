/*
 * Builds the JSON replies and reads the request fields that the demo backend's handlers share.
 * refusal() and messageReply() both end in jsonReply(), so replies made here are written by
 * canonicalJson().
 */
#include "tools/demo_backend/demo_reply.h"

#include "utils/canonical_json.h"
#include "utils/json_format_error.h"

namespace marvu::demo {

const QString &apiPrefix()
{
    static const QString prefix = QStringLiteral("/api/v1");
    return prefix;
}

fake::FakeReply jsonReply(int status, const Json &body)
{
    return fake::FakeReply::json(status, canonicalJson(body));
}

fake::FakeReply refusal(int status, const char *code, const char *message)
{
    return jsonReply(status, Json{{"code", code}, {"message", message}});
}

fake::FakeReply messageReply(int status, const char *text)
{
    return jsonReply(status, Json{{"message", text}});
}

std::optional<Json> bodyObject(const fake::RecordedRequest &request)
{
    try {
        Json body = parseJson(request.body, QStringLiteral("request body"));
        if (body.is_object())
            return body;
    } catch (const JsonFormatError &) {
    }
    return std::nullopt;
}

// Works on any JSON value, since find() on something other than an object returns end().
// {"planCode": 5} therefore reads as empty text, just as a missing key does.
QString textOf(const Json &body, const char *key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? toQString(*found) : QString();
}

IsoTime later(const IsoTime &from, std::chrono::microseconds by)
{
    return IsoTime::utc(from.instant() + by);
}

}  // namespace marvu::demo
