/*
 * Reads an update offer from JSON and checks its signature. fromJson() settles the action first
 * and stops there when no update is offered; it does not verify anything, so a caller must ask
 * verifySignature() before relying on the version code or digest. That check rebuilds the signed
 * message from the parsed fields, so changing either field after parsing changes what is verified.
 */
#include "models/app_update_manifest.h"

#include "models/mirror_signature.h"
#include "models/wire_time.h"
#include "utils/canonical_json.h"
#include "utils/ed25519_verify.h"
#include "utils/json_reader.h"

#include <limits>

namespace marvu {
namespace {

const QString context = QStringLiteral("manifest");

// An integer as written: plain JSON integers, or a text of decimal digits. Decimals, exponents and
// anything else give none.
std::optional<qint64> lexicalInteger(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer()) {
        // An unsigned number above the signed maximum, such as 9223372036854775808, would turn
        // negative in the conversion below, so it gives none.
        if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value->get<qint64>();
    }
    if (value->is_string()) {
        bool ok = false;
        // Spaces around the digits are allowed: " 42 " gives 42, while "4.2" and "1e3" fail the
        // conversion.
        const qint64 parsed = toQString(*value).trimmed().toLongLong(&ok, 10);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

QStringList textElements(const Json *value)
{
    QStringList texts;
    if (!value || !value->is_array())
        return texts;
    // Elements that are not text are skipped, not refused: ["a", 1, "b"] gives "a" and "b".
    for (const Json &element : *value) {
        if (element.is_string())
            texts.append(toQString(element));
    }
    return texts;
}

}  // namespace

const AppUpdateManifest AppUpdateManifest::none{};

AppUpdateManifest AppUpdateManifest::fromJson(const Json &object)
{
    const JsonReader reader(object, context);
    const std::optional<QString> actionName = reader.optionalString("action");
    AppUpdateManifest manifest;
    if (actionName == u"FORCE")
        manifest.action = UpdateAction::force;
    else if (actionName == u"OPTIONAL")
        manifest.action = UpdateAction::optional;
    else
        return none;

    manifest.sizeBytes = lexicalInteger(reader.find("sizeBytes"));
    // A release time that is not text is ignored, whereas a wrongly typed versionName or sha256
    // below throws.
    if (const Json *released = reader.find("releasedAt"); released && released->is_string())
        manifest.releasedAt = IsoTime::parse(toQString(*released));
    manifest.mirrors = textElements(reader.find("mirrors"));
    if (const Json *signatures = reader.find("signatures"); signatures && signatures->is_array())
        manifest.signatures = keyedSignaturesOf(*signatures);
    // An absent or unknown channel keeps the default, direct.
    const std::optional<QString> channel = reader.optionalString("channel");
    if (channel == u"play_store")
        manifest.channel = UpdateChannel::playStore;
    else if (channel == u"app_store")
        manifest.channel = UpdateChannel::appStore;
    manifest.versionCode = reader.optionalInt("versionCode");
    manifest.versionName = reader.optionalString("versionName");
    manifest.sha256 = reader.optionalString("sha256");
    manifest.storeUrl = reader.optionalString("storeUrl");
    manifest.reason = reader.optionalString("reason");
    manifest.signature = reader.optionalString("signature");
    manifest.releaseNotesEn = reader.stringOr("releaseNotesEn", {});
    manifest.releaseNotesZh = reader.stringOr("releaseNotesZh", {});
    return manifest;
}

QByteArray AppUpdateManifest::manifestCanonicalBytes() const
{
    Json message = Json::object();
    message["versionCode"] = versionCode.value_or(0);
    message["sha256"] = jsonString(sha256.value_or(QString()));
    return canonicalJson(message);
}

bool AppUpdateManifest::verifySignature() const
{
    // Presence is what counts for the version code: an explicit 0 passes this test, an absent one
    // does not.
    if (!versionCode || !sha256 || sha256->isEmpty())
        return false;
    // Either form will do, the single signature or the keyed list; both are handed on together.
    if (!signature && signatures.isEmpty())
        return false;
    try {
        return verifyEd25519Multi(manifestCanonicalBytes(), signature, signatures);
    } catch (const std::exception &) {
        // An exception during the check counts as a failed signature.
        return false;
    }
}

}  // namespace marvu
