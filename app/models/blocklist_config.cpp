/*
 * Reads a signed domain list from JSON, writes it back and checks its signatures. toCanonicalMap
 * is the shared base: canonicalMessage serialises it for verify, and toJson adds the signature
 * members to it. fromJson checks form only, so a parsed list is unproven until verify returns
 * true.
 */
#include "models/blocklist_config.h"

#include "models/mirror_signature.h"
#include "utils/canonical_json.h"
#include "utils/ed25519_verify.h"
#include "utils/json_format_error.h"
#include "utils/json_reader.h"

namespace marvu {
namespace {

// Lets a key be left out, giving an empty list, while one that is found must still pass the strict
// read.
QStringList optionalStringList(const JsonReader &reader, const char *key)
{
    return reader.find(key) ? reader.requiredStringList(key) : QStringList();
}

Json stringArray(const QStringList &strings)
{
    Json array = Json::array();
    for (const QString &text : strings)
        array.push_back(jsonString(text));
    return array;
}

}  // namespace

BlocklistConfig BlocklistConfig::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("blocklistConfig"));
    BlocklistConfig config;
    config.version = reader.requiredInt("version");
    const QString issuedAt = reader.requiredString("issuedAt");
    const std::optional<IsoTime> time = IsoTime::parse(issuedAt);
    if (!time)
        throw JsonFormatError(("blocklistConfig.issuedAt: not an ISO-8601 time: " + issuedAt).toStdString());
    config.issuedAt = *time;
    config.domains = optionalStringList(reader, "domains");
    config.categories = optionalStringList(reader, "categories");
    config.signature = reader.stringOr("signature", QString());
    // Anything but an array leaves signatures unset, and toJson then omits the key; an empty array
    // is kept and written back as [].
    if (const Json *entries = reader.find("signatures"); entries && entries->is_array())
        config.signatures = keyedSignaturesOf(*entries);
    return config;
}

Json BlocklistConfig::toCanonicalMap() const
{
    // These members are what gets signed, so adding, dropping or reformatting one makes existing
    // signatures fail. The signatures themselves stay out because they cannot cover themselves.
    return Json{
        {"version", version},
        {"issuedAt", jsonString(issuedAt.toIsoString())},
        {"domains", stringArray(domains)},
        {"categories", stringArray(categories)},
    };
}

QByteArray BlocklistConfig::canonicalMessage() const
{
    return canonicalJson(toCanonicalMap());
}

Json BlocklistConfig::toJson() const
{
    Json json = toCanonicalMap();
    json["signature"] = jsonString(signature);
    if (signatures) {
        Json entries = Json::array();
        for (const KeyedSignature &entry : *signatures)
            entries.push_back(Json{{"keyId", jsonString(entry.keyId)}, {"sig", jsonString(entry.sig)}});
        json["signatures"] = entries;
    }
    return json;
}

bool BlocklistConfig::verify() const
{
    return verifyEd25519Multi(canonicalMessage(), signature, signatures.value_or(QList<KeyedSignature>()));
}

}  // namespace marvu
