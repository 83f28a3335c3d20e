#pragma once

#include "utils/keyed_signature.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace marvu {

// Whether `message` carries one valid Ed25519 signature by a trusted key of BuildConfig::current().
// Each keyed signature is tried with the trusted keys of its id, or with all of them when no trusted
// key has that id; then a non-empty legacy signature with every trusted key in order. Never throws:
// malformed input gives false. Verification is CPU-only and answers at once.
bool verifyEd25519Multi(const QByteArray &message, const std::optional<QString> &legacySignature,
                        const QList<KeyedSignature> &signatures);

}  // namespace marvu
