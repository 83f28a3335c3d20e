/*
 * Converts keyed signatures between JSON and their structs, for the signed lists.
 */
#include "models/mirror_signature.h"

#include "utils/json_reader.h"

namespace marvu {

MirrorSignature MirrorSignature::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("mirrorSignature"));
    // A missing member reads as empty text and the entry is kept, so callers can meet an empty
    // keyId or sig.
    return {reader.stringOr("keyId", QString()), reader.stringOr("sig", QString())};
}

QList<KeyedSignature> keyedSignaturesOf(const Json &array)
{
    QList<KeyedSignature> signatures;
    for (const Json &element : array) {
        // Non-objects are dropped here because fromJson expects an object.
        if (!element.is_object())
            continue;
        const MirrorSignature keyed = MirrorSignature::fromJson(element);
        signatures.append({keyed.keyId, keyed.sig});
    }
    return signatures;
}

Json MirrorSignature::toJson() const
{
    return Json{{"keyId", jsonString(keyId)}, {"sig", jsonString(sig)}};
}

}  // namespace marvu
