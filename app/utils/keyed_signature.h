#pragma once

#include <QString>

namespace marvu {

// One signature of a signed document: the id of the key that made it (may be empty) and the standard
// base64 of the 64-byte Ed25519 signature.
struct KeyedSignature {
    QString keyId;
    QString sig;

    bool operator==(const KeyedSignature &) const = default;
};

}  // namespace marvu
