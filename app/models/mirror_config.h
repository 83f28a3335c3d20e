#pragma once

#include "models/mirror_signature.h"
#include "utils/iso_time.h"
#include "utils/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// The operator-signed list of API base addresses, in the order they are to be tried. It is signed over
// its canonical message: the compact JSON of version, issuedAt (re-written by the one time writer) and
// mirrors.
struct MirrorConfig {
    qint64 version = 0;  // a higher number is a newer list
    IsoTime issuedAt;
    QStringList mirrors;
    QString signature;  // the legacy untagged signature, possibly empty
    std::optional<QList<MirrorSignature>> signatures;

    // Throws JsonTypeError for a missing or mistyped member and JsonFormatError for an issuedAt that is
    // not an ISO-8601 time. "signatures" that is not an array reads as none; its elements that are not
    // objects are skipped.
    static MirrorConfig fromJson(const Json &object);
    // None, with a debug line, for text that is not a JSON object or not a mirror list.
    static std::optional<MirrorConfig> tryParse(const QString &text);

    Json toCanonicalMap() const;
    QByteArray canonicalMessage() const;
    // The stored form: the canonical members, "signature", then "signatures" when present.
    Json toJson() const;

    bool verify() const;

    bool operator==(const MirrorConfig &) const = default;
};

}  // namespace marvu
