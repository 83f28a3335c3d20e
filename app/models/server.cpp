/*
 * Converts VPN nodes between JSON and Server, and answers whether a node can be connected to,
 * which flag it has and where an id is in a list. fromJson is the strict reader and throws;
 * tryFromJson turns that into an empty result, and listFromJson builds on it so that one bad
 * element drops out without costing the rest. toJson writes keys that fromJson reads, so a stored
 * node can be read back.
 */
#include "models/server.h"

#include "utils/json_reader.h"
#include "utils/json_type_error.h"

#include <algorithm>

namespace marvu {
namespace {

// An absent text is written as null instead of being left out, so the set of keys stays the same
// for each node.
Json textOrNull(const std::optional<QString> &text)
{
    return text ? jsonString(*text) : Json(nullptr);
}

std::optional<double> optionalNumber(const JsonReader &reader, const char *key)
{
    const Json *value = reader.find(key);
    if (!value)
        return std::nullopt;
    // Whole and fractional numbers both pass, so a score of 1 reads as 1.0; text such as "1"
    // throws.
    if (!value->is_number())
        throw JsonTypeError(std::string("server.") + key + ": expected a number");
    return value->get<double>();
}

// More lenient than the other reads: a value that is not an array gives an empty list, and
// elements that are not text are skipped. ["a", 1, "b"] gives "a" and "b".
QStringList stringElements(const JsonReader &reader, const char *key)
{
    QStringList strings;
    const Json *value = reader.find(key);
    if (!value || !value->is_array())
        return strings;
    for (const Json &element : *value) {
        if (element.is_string())
            strings.append(toQString(element));
    }
    return strings;
}

}  // namespace

Server Server::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("server"));
    Server server;
    server.id = reader.requiredString("id");
    // The plain "name" stands in for whichever language is missing. With "name" as "Tokyo" and
    // only "nameZh" given, nameEn becomes "Tokyo"; with neither, it is empty.
    const std::optional<QString> name = reader.optionalString("name");
    server.nameEn = reader.optionalString("nameEn").value_or(name.value_or(QString()));
    server.nameZh = reader.optionalString("nameZh").value_or(name.value_or(QString()));
    server.descriptionEn = reader.stringOr("descriptionEn", QString());
    server.descriptionZh = reader.stringOr("descriptionZh", QString());
    server.country = reader.requiredString("country");
    server.countryCode = reader.requiredString("countryCode");
    // Passing the field's own initial value as the fallback keeps the default in the struct alone,
    // here "FREE".
    server.tier = reader.stringOr("tier", server.tier);
    server.type = reader.stringOr("type", server.type);
    server.ip = reader.optionalString("ip");
    server.ipv6 = reader.optionalString("ipv6");
    server.port = reader.optionalInt("port");
    server.uuid = reader.optionalString("uuid");
    server.publicKey = reader.optionalString("publicKey");
    server.shortId = reader.optionalString("shortId");
    server.sni = reader.optionalString("sni");
    server.locked = reader.boolOr("locked", false);
    server.status = reader.stringOr("status", server.status);
    server.flow = reader.stringOr("flow", QString());
    server.fingerprint = reader.stringOr("fingerprint", server.fingerprint);
    server.health = reader.stringOr("health", server.health);
    server.freeDisabled = reader.boolOr("freeDisabled", false);
    server.likelyBlocked = reader.boolOr("likelyBlocked", false);
    server.recommendScore = optionalNumber(reader, "recommendScore");
    server.recommendRank = reader.optionalInt("recommendRank");
    server.unlockTags = stringElements(reader, "unlockTags");
    return server;
}

std::optional<Server> Server::tryFromJson(const Json &object)
{
    if (!object.is_object())
        return std::nullopt;
    // Settles the three mandatory members without the cost of an exception. The catch below
    // handles the remaining members, for example a port given as text.
    for (const char *key : {"id", "country", "countryCode"}) {
        const auto member = object.find(key);
        if (member == object.end() || !member->is_string())
            return std::nullopt;
    }
    try {
        return fromJson(object);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QList<Server> Server::listFromJson(const Json &list)
{
    QList<Server> servers;
    if (!list.is_array())
        return servers;
    for (const Json &element : list) {
        if (std::optional<Server> server = tryFromJson(element))
            servers.append(std::move(*server));
    }
    return servers;
}

Json Server::toJson() const
{
    // Starting from an explicit array makes a node without tags write [] where a default Json
    // would be null.
    Json tags = Json::array();
    for (const QString &tag : unlockTags)
        tags.push_back(jsonString(tag));
    return Json{
        {"id", jsonString(id)},
        {"nameEn", jsonString(nameEn)},
        {"nameZh", jsonString(nameZh)},
        {"descriptionEn", jsonString(descriptionEn)},
        {"descriptionZh", jsonString(descriptionZh)},
        {"country", jsonString(country)},
        {"countryCode", jsonString(countryCode)},
        {"tier", jsonString(tier)},
        {"type", jsonString(type)},
        {"ip", textOrNull(ip)},
        {"ipv6", textOrNull(ipv6)},
        {"port", port ? Json(*port) : Json(nullptr)},
        {"uuid", textOrNull(uuid)},
        {"publicKey", textOrNull(publicKey)},
        {"shortId", textOrNull(shortId)},
        {"sni", textOrNull(sni)},
        {"locked", locked},
        {"status", jsonString(status)},
        {"flow", jsonString(flow)},
        {"fingerprint", jsonString(fingerprint)},
        {"health", jsonString(health)},
        {"freeDisabled", freeDisabled},
        {"likelyBlocked", likelyBlocked},
        {"recommendScore", recommendScore ? Json(*recommendScore) : Json(nullptr)},
        {"recommendRank", recommendRank ? Json(*recommendRank) : Json(nullptr)},
        {"unlockTags", std::move(tags)},
    };
}

// Changes the status and nothing else. Since == compares only ids, the copy still equals the
// original, so a caller that has to notice the change must compare status itself.
Server Server::copyWith() const
{
    Server offline = *this;
    offline.status = QStringLiteral("offline");
    return offline;
}

bool Server::canConnect() const
{
    // An ipv6 address alone is not enough; ip, port and uuid must all be present. The status is
    // compared exactly, so "Online" would not count.
    return !locked && ip && port && uuid && status == QLatin1String("online");
}

QString Server::flagEmoji() const
{
    QString flag;
    for (const QChar letter : countryCode.toUpper()) {
        // The offset is the distance from "A" (65) to the first regional indicator symbol
        // (127462), which is why the code is put in upper case first. For "us", "U" is 85 and
        // gives 127482. These symbols do not fit in one 16-bit QChar, hence fromUcs4.
        const char32_t symbol = char32_t(letter.unicode()) + 127397;
        flag.append(QString::fromUcs4(&symbol, 1));
    }
    return flag;
}

std::optional<Server> serverWithId(const QList<Server> &servers, const QString &id)
{
    // The first match wins, and the caller gets a copy that does not depend on the list's
    // lifetime.
    const auto found = std::find_if(servers.begin(), servers.end(), [&](const Server &server) { return server.id == id; });
    return found == servers.end() ? std::nullopt : std::optional<Server>(*found);
}

}  // namespace marvu
