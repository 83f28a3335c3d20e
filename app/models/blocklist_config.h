#pragma once

#include "utils/iso_time.h"
#include "utils/json.h"
#include "utils/keyed_signature.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// The operator-signed list of domains to block. It is signed over its canonical message: the compact
// JSON of version, issuedAt (re-written by the one time writer), domains and categories.
struct BlocklistConfig {
    qint64 version = 0;  // a higher number is a newer list
    IsoTime issuedAt;
    QStringList domains;
    QStringList categories;
    QString signature;  // the legacy untagged signature, possibly empty
    std::optional<QList<KeyedSignature>> signatures;

    // Throws JsonTypeError for a missing version or issuedAt, a mistyped member or a domain that is
    // not text, and JsonFormatError for an issuedAt that is not an ISO-8601 time.
    static BlocklistConfig fromJson(const Json &object);

    Json toCanonicalMap() const;
    QByteArray canonicalMessage() const;
    // The stored form: the canonical members, "signature", then "signatures" when present.
    Json toJson() const;

    // Whether a trusted key signed the canonical message.
    bool verify() const;

    bool operator==(const BlocklistConfig &) const = default;
};

}  // namespace marvu
