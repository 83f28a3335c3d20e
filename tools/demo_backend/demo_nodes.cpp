/*
 * Turns one fixed table of sample nodes into the JSON lists that the demo backend sends. nodes()
 * holds the table, describe() turns a row into fields that carry no secrets, and the two public
 * functions walk the table in order. demoPreviewNodes() stops there, while demoNodesFor() compares
 * the tierRank() of node and account and adds an address and credentials to the rows the account
 * may use. A row's position decides its address and uuid, so inserting or moving a row changes
 * those of the rows behind it.
 */
#include "tools/demo_backend/demo_nodes.h"

#include <QList>

namespace marvu::demo {
namespace {

struct DemoNode {
    const char *id;
    const char *nameEn;
    const char *nameZh;
    const char *country;
    const char *countryCode;
    const char *tier;
    const char *health;
    double score;
    bool online;
    bool freeDisabled;
    bool likelyBlocked;
    // The members from here on have defaults, so a table row may stop after likelyBlocked. A row
    // that wants tags must still spell out the rank before them, as Los Angeles does with 0.
    int rank = 0;  // 0: not recommended
    const char *tags = "";  // comma separated
    const char *descriptionEn = "";
    const char *descriptionZh = "";
};

const QList<DemoNode> &nodes()
{
    static const QList<DemoNode> list = {
        {"jp-tyo-1", "Tokyo 1", "东京 1", "Japan", "JP", "FREE", "green", 92, true, false, false, 1,
         "netflix,youtube,chatgpt,spotify", "Streaming", "流媒体"},
        {"jp-tyo-3", "Tokyo 3", "东京 3", "Japan", "JP", "FREE", "yellow", 81, true, false, false},
        {"jp-tyo-2", "Tokyo 2", "东京 2", "Japan", "JP", "VIP", "green", 95, true, false, false, 2, "netflix,disney_plus"},
        {"jp-osa-1", "Osaka", "大阪", "Japan", "JP", "SVIP", "green", 97, true, false, false, 1, "abema,bahamut"},
        {"sg-sin-1", "Singapore 1", "新加坡 1", "Singapore", "SG", "FREE", "yellow", 80, true, true, false},
        {"sg-sin-2", "Singapore 2", "新加坡 2", "Singapore", "SG", "VIP", "green", 90, true, false, false, 1,
         "tiktok,claude,gemini"},
        {"us-lax-1", "Los Angeles", "洛杉矶", "United States", "US", "FREE", "green", 75, true, false, false, 0,
         "chatgpt", "West coast", "美西"},
        {"us-sjc-1", "San Jose", "圣何塞", "United States", "US", "VIP", "yellow", 70, true, false, true},
        {"us-nyc-1", "New York", "纽约", "United States", "US", "SVIP", "green", 85, true, false, false, 2,
         "hbo_max,hulu,prime_video,dazn"},
        {"de-fra-1", "Frankfurt", "法兰克福", "Germany", "DE", "VIP", "green", 78, true, false, false},
        {"gb-lon-1", "London", "伦敦", "United Kingdom", "GB", "VIP", "red", 40, true, false, false},
        {"kr-sel-1", "Seoul", "首尔", "South Korea", "KR", "SVIP", "green", 88, false, false, false},
        {"hk-hkg-1", "Hong Kong", "香港", "Hong Kong", "HK", "FREE", "red", 82, true, false, false},
        // The map has no place for this country, so it shows in the list only.
        {"xk-prn-1", "Pristina", "普里什蒂纳", "Kosovo", "XK", "FREE", "green", 60, true, false, false},
    };
    return list;
}

int tierRank(const QString &tier)
{
    // Case is ignored because the table writes "SVIP" while roles arrive as "svip". Any other
    // text, an empty role included, ranks as free.
    if (tier.compare(QLatin1String("svip"), Qt::CaseInsensitive) == 0)
        return 2;
    if (tier.compare(QLatin1String("vip"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

Json describe(const DemoNode &node)
{
    Json tags = Json::array();
    // SkipEmptyParts makes a node without tags give an empty array; a plain split of "" would give
    // one empty tag.
    for (const QString &tag : QString::fromLatin1(node.tags).split(QLatin1Char(','), Qt::SkipEmptyParts))
        tags.push_back(tag.toStdString());
    return Json{
        {"id", node.id},
        {"nameEn", node.nameEn},
        {"nameZh", node.nameZh},
        {"country", node.country},
        {"countryCode", node.countryCode},
        {"tier", node.tier},
        {"status", node.online ? "online" : "offline"},
        {"health", node.health},
        {"freeDisabled", node.freeDisabled},
        {"likelyBlocked", node.likelyBlocked},
        {"recommendScore", node.score},
        {"recommendRank", node.rank > 0 ? Json(node.rank) : Json(nullptr)},
        {"unlockTags", tags},
        {"descriptionEn", node.descriptionEn},
        {"descriptionZh", node.descriptionZh},
    };
}

}  // namespace

Json demoNodesFor(const QString &role, int credentialsRound)
{
    Json list = Json::array();
    for (int i = 0; i < nodes().size(); ++i) {
        const DemoNode &node = nodes().at(i);
        Json json = describe(node);
        // Strictly greater, so an account opens its own tier and those below: for "vip" (1) an
        // SVIP node (2) is locked, a VIP node (1) is not.
        const bool locked = tierRank(QString::fromLatin1(node.tier)) > tierRank(role);
        json["locked"] = locked;
        if (!locked) {
            // Numbered by table position, locked rows counted too, so a node has the same address
            // for every role: the second row is 127.0.1.2.
            json["ip"] = QStringLiteral("127.0.1.%1").arg(i + 1).toStdString();
            json["port"] = 443;
            // The round fills the first group in hexadecimal, the position the last in decimal:
            // round 26, row 2 gives 0000001a-0000-4000-8000-000000000002. No other field depends
            // on the round.
            json["uuid"] = QStringLiteral("%1-0000-4000-8000-%2")
                               .arg(credentialsRound, 8, 16, QLatin1Char('0'))
                               .arg(i + 1, 12, 10, QLatin1Char('0'))
                               .toStdString();
            json["publicKey"] = "demo-reality-public-key";
            json["shortId"] = "0123abcd";
            json["sni"] = "www.example.com";
            json["flow"] = "xtls-rprx-vision";
        }
        list.push_back(std::move(json));
    }
    return list;
}

Json demoPreviewNodes()
{
    Json list = Json::array();
    for (int i = 0; i < nodes().size(); ++i)
        list.push_back(describe(nodes().at(i)));
    return list;
}

}  // namespace marvu::demo
