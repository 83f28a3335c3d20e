/*
 * Turns a verdict text into a value and that value into log-style text. Only a boolean "ok"
 * decides whether there is a verdict at all; the other members keep their defaults when absent or
 * of another type.
 */
#include "models/updater_result.h"

#include "utils/json.h"

namespace marvu {

QString UpdaterResult::summary() const
{
    if (ok)
        return QStringLiteral("update ok");
    return QStringLiteral("update failed at \"%1\" (exit %2)").arg(stage).arg(exitCode);
}

QString UpdaterResult::toString() const
{
    return QStringLiteral("UpdaterResult(%1, ts=%2)").arg(summary(), ts);
}

std::optional<UpdaterResult> parseUpdaterResult(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next check maps to none.
    const Json object = Json::parse(text.toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    const auto ok = object.find("ok");
    if (ok == object.end() || !ok->is_boolean())
        return std::nullopt;
    UpdaterResult result;
    result.ok = ok->get<bool>();
    if (const auto stage = object.find("stage"); stage != object.end() && stage->is_string())
        result.stage = toQString(*stage);
    // The JSON library counts 1.0 as a float, so it leaves exitCode at 0.
    if (const auto exitCode = object.find("exitCode"); exitCode != object.end() && exitCode->is_number_integer())
        result.exitCode = exitCode->get<qint64>();
    if (const auto ts = object.find("ts"); ts != object.end() && ts->is_string())
        result.ts = toQString(*ts);
    return result;
}

}  // namespace marvu
