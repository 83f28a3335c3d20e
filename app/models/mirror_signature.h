#pragma once

#include "utils/json.h"
#include "utils/keyed_signature.h"

#include <QList>
#include <QString>

namespace marvu {

// One keyed signature entry of a signed mirror list.
struct MirrorSignature {
    QString keyId;
    QString sig;

    // A missing or null "keyId" or "sig" reads as ""; another type throws JsonTypeError.
    static MirrorSignature fromJson(const Json &object);
    Json toJson() const;

    bool operator==(const MirrorSignature &) const = default;
};

// The keyed signatures of a signed document's "signatures" array, each read as a MirrorSignature;
// elements that are not objects are skipped.
QList<KeyedSignature> keyedSignaturesOf(const Json &array);

}  // namespace marvu
