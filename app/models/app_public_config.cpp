/*
 * Reads the status channel links from the public configuration, turning empty links into none so
 * that callers need only one test.
 */
#include "models/app_public_config.h"

#include "utils/json_reader.h"

namespace marvu {
namespace {

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

AppPublicConfig AppPublicConfig::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("publicAppConfig"));
    // Read only for the type check: a value that is not text throws here, before any link is read.
    reader.optionalString("downloadPrimaryUrl");
    reader.optionalString("downloadBackupUrl");
    return {nonEmpty(reader.optionalString("statusChannelTelegram")),
            nonEmpty(reader.optionalString("statusChannelGitHub"))};
}

}  // namespace marvu
