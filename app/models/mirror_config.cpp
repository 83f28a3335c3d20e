/*
 * Reads a signed mirror list from JSON, writes it back and checks its signatures. tryParse wraps
 * fromJson for text that may be anything, turning exceptions into none. toCanonicalMap feeds both
 * the signed message and the stored form, so the two agree on the signed members. Parsing does not
 * check signatures; that is left to verify.
 */
#include "models/mirror_config.h"

#include "utils/canonical_json.h"
#include "utils/debug_line.h"
#include "utils/ed25519_verify.h"
#include "utils/json_format_error.h"
#include "utils/json_reader.h"

namespace marvu {

MirrorConfig MirrorConfig::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("mirrorConfig"));
    MirrorConfig config;
    config.version = reader.requiredInt("version");
    const QString issuedAt = reader.requiredString("issuedAt");
    const std::optional<IsoTime> time = IsoTime::parse(issuedAt);
    if (!time)
        throw JsonFormatError(("mirrorConfig.issuedAt: not an ISO-8601 time: " + issuedAt).toStdString());
    config.issuedAt = *time;
    config.mirrors = reader.requiredStringList("mirrors");
    // The key must be present even when only the keyed signatures matter; empty text is accepted.
    config.signature = reader.requiredString("signature");
    if (const Json *entries = reader.find("signatures"); entries && entries->is_array()) {
        QList<MirrorSignature> signatures;
        for (const Json &entry : *entries) {
            // Skipping a non-object keeps the other signatures usable, but a mistyped member
            // inside an object still throws and rejects the whole list.
            if (entry.is_object())
                signatures.append(MirrorSignature::fromJson(entry));
        }
        config.signatures = signatures;
    }
    return config;
}

std::optional<MirrorConfig> MirrorConfig::tryParse(const QString &text)
{
    try {
        const Json json = parseJson(text.toUtf8(), QStringLiteral("mirrorConfig"));
        if (!json.is_object())
            return std::nullopt;
        return fromJson(json);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[MirrorConfig] tryParse rejected input: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

Json MirrorConfig::toCanonicalMap() const
{
    // The array keeps the order of mirrors, so the order is signed too and a reordered list no
    // longer verifies.
    Json mirrorList = Json::array();
    for (const QString &mirror : mirrors)
        mirrorList.push_back(jsonString(mirror));
    return Json{
        {"version", version},
        {"issuedAt", jsonString(issuedAt.toIsoString())},
        {"mirrors", std::move(mirrorList)},
    };
}

QByteArray MirrorConfig::canonicalMessage() const
{
    return canonicalJson(toCanonicalMap());
}

Json MirrorConfig::toJson() const
{
    Json json = toCanonicalMap();
    json["signature"] = jsonString(signature);
    if (signatures) {
        Json entries = Json::array();
        for (const MirrorSignature &entry : *signatures)
            entries.push_back(entry.toJson());
        json["signatures"] = entries;
    }
    return json;
}

bool MirrorConfig::verify() const
{
    // Repacks the entries into the type the verifier takes; unset signatures become an empty list,
    // leaving only the legacy signature to check.
    QList<KeyedSignature> keyed;
    for (const MirrorSignature &entry : signatures.value_or(QList<MirrorSignature>()))
        keyed.append({entry.keyId, entry.sig});
    return verifyEd25519Multi(canonicalMessage(), signature, keyed);
}

}  // namespace marvu
