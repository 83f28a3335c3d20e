/*
 * Reads time members by fetching their text through JsonReader and handing it to IsoTime::parse.
 * The required and optional reads share parsed(), which turns an unreadable text into an
 * exception; the lenient read calls the parser itself and passes its empty result on.
 */
#include "models/wire_time.h"

#include "utils/json_format_error.h"

namespace marvu {
namespace {

IsoTime parsed(const QString &text, const char *key, const QString &context)
{
    const std::optional<IsoTime> time = IsoTime::parse(text);
    // For "createdAt" of a "ticket message" the error starts with "ticket message.createdAt: ".
    if (!time)
        throw JsonFormatError(QStringLiteral("%1.%2: not an ISO-8601 time: \"%3\"")
                                  .arg(context, QLatin1String(key), text)
                                  .toStdString());
    return *time;
}

}  // namespace

IsoTime requiredTime(const JsonReader &reader, const char *key, const QString &context)
{
    return parsed(reader.requiredString(key), key, context);
}

std::optional<IsoTime> optionalTime(const JsonReader &reader, const char *key, const QString &context)
{
    const std::optional<QString> text = reader.optionalString(key);
    if (!text)
        return std::nullopt;
    return parsed(*text, key, context);
}

std::optional<IsoTime> lenientTime(const JsonReader &reader, const char *key)
{
    const std::optional<QString> text = reader.optionalString(key);
    return text ? IsoTime::parse(*text) : std::nullopt;
}

}  // namespace marvu
