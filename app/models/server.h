#pragma once

#include "utils/json.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// One VPN node as the backend lists it: names, country, tier, address, the VLESS/REALITY
// parameters, and the health and recommendation data the choice of a node reads. The same JSON form
// is the node list's element, the cached list's and the stored selection's. Immutable by use.
//
// `uuid`, `publicKey` and `shortId` admit this account to the node: they are kept in the secure
// store only and never logged.
struct Server {
    QString id;
    QString nameEn;
    QString nameZh;
    QString descriptionEn;
    QString descriptionZh;
    QString country;
    QString countryCode;  // any case
    QString tier = QStringLiteral("FREE");
    QString type = QStringLiteral("DIRECT");
    std::optional<QString> ip;
    std::optional<QString> ipv6;
    std::optional<qint64> port;
    std::optional<QString> uuid;
    std::optional<QString> publicKey;
    std::optional<QString> shortId;
    std::optional<QString> sni;
    bool locked = false;
    QString status = QStringLiteral("online");
    QString flow;
    QString fingerprint = QStringLiteral("chrome");
    QString health = QStringLiteral("green");
    bool freeDisabled = false;
    bool likelyBlocked = false;
    std::optional<double> recommendScore;
    std::optional<qint64> recommendRank;
    QStringList unlockTags;

    // Strict on types: a present value of another JSON type (a string or fractional port, a numeric
    // tier) throws JsonTypeError; so does a missing "id", "country" or "countryCode".
    static Server fromJson(const Json &object);
    // None when "id", "country" or "countryCode" is not text, or the node does not read.
    static std::optional<Server> tryFromJson(const Json &object);
    // The elements that read as nodes, in order; anything else is dropped.
    static QList<Server> listFromJson(const Json &list);

    // The 26 keys in order, none as null, the score as a decimal.
    Json toJson() const;

    // The offline copy: every field as here, with status "offline".
    Server copyWith() const;

    bool canConnect() const;
    // The country code as regional indicator symbols ("us" gives the flag of the United States).
    QString flagEmoji() const;

    // Nodes are the same node when their ids are equal, whatever else differs.
    bool operator==(const Server &other) const { return id == other.id; }
};

inline size_t qHash(const Server &server, size_t seed = 0) noexcept
{
    return qHash(server.id, seed);
}

// The node with this id in `servers`; none when it is not listed.
std::optional<Server> serverWithId(const QList<Server> &servers, const QString &id);

}  // namespace marvu
