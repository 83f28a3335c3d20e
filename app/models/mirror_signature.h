#pragma once

#include "utils/json.h"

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

}  // namespace marvu
