/*
 * Builds the proxy engine's JSON configuration from a node and a set of options. buildXrayConfig
 * checks the metrics port, then fills in logging, optional statistics, DNS, two loopback inbounds,
 * three outbounds and the rules from buildXrayRoutingRules. Tags join the parts: a rule's
 * outboundTag must match the tag of an outbound, so "vless-out", "direct" and "block" have to
 * change in both places.
 */
#include "services/xray_config.h"

#include "services/xray_domain_lists.h"

namespace marvu {
namespace {

Json textOrNull(const std::optional<QString> &text)
{
    return text ? jsonString(*text) : Json(nullptr);
}

Json prefixed(const QStringList &domains)
{
    Json entries = Json::array();
    for (const QString &domain : domains)
        entries.push_back(jsonString(QStringLiteral("domain:") + domain));
    return entries;
}

Json mainlandList()
{
    Json entries = prefixed(mainlandDomains());
    // The engine sees an escaped dot and an end anchor, so "shop.cn" matches while "shopcn" and
    // "shop.cn.example" do not.
    entries.push_back("regexp:.*\\.cn$");
    return entries;
}

Json rule(const char *outboundTag, const char *matcher, Json value)
{
    return Json{{"type", "field"}, {"outboundTag", outboundTag}, {matcher, std::move(value)}};
}

Json socksInbound(bool sniffing, bool routeOnly)
{
    Json inbound{
        {"tag", "socks-in"},
        {"protocol", "socks"},
        {"listen", "127.0.0.1"},
        {"port", xraySocksPort},
        {"settings", Json{{"auth", "noauth"}, {"udp", true}}},
    };
    if (sniffing) {
        // Sniffing recovers the host name from the traffic, since a client may connect by bare
        // address, which domain rules cannot match. With routeOnly true the name serves routing
        // alone and the connection keeps its original address.
        inbound["sniffing"] = Json{
            {"enabled", true},
            {"destOverride", Json::array({"tls", "http", "quic"})},
            {"routeOnly", routeOnly},
        };
    }
    return inbound;
}

Json vlessOutbound(const Server &server)
{
    const Json user{{"id", textOrNull(server.uuid)}, {"encryption", "none"}, {"flow", jsonString(server.flow)}};
    const Json node{
        {"address", textOrNull(server.ip)},
        {"port", server.port ? Json(*server.port) : Json(nullptr)},
        {"users", Json::array({user})},
    };
    return Json{
        {"tag", "vless-out"},
        {"protocol", "vless"},
        {"settings", Json{{"vnext", Json::array({node})}}},
        {"streamSettings",
         Json{
             {"network", "tcp"},
             {"security", "reality"},
             {"realitySettings",
              Json{
                  {"serverName", textOrNull(server.sni)},
                  {"fingerprint", jsonString(server.fingerprint)},
                  {"publicKey", textOrNull(server.publicKey)},
                  {"shortId", textOrNull(server.shortId)},
                  {"spiderX", ""},
              }},
         }},
    };
}

}  // namespace

// The base is initialised before m_name, so the text is built from name before name is moved away.
XrayArgumentError::XrayArgumentError(QString name, const QString &message)
    : std::invalid_argument((name + QStringLiteral(": ") + message).toStdString()), m_name(std::move(name))
{
}

// The engine takes the first rule that matches, so the order is the priority: a domain on the
// block list stays blocked even when smart route would send it direct.
Json buildXrayRoutingRules(const QStringList &blocklistDomains, bool enhancedBlock, bool lanDirect, bool smartRoute)
{
    Json rules = Json::array();
    if (!blocklistDomains.isEmpty())
        rules.push_back(rule("block", "domain", prefixed(blocklistDomains)));
    if (enhancedBlock)
        rules.push_back(rule("block", "domain", prefixed(enhancedBlockDomains())));
    if (smartRoute)
        rules.push_back(rule("direct", "domain", mainlandList()));
    if (lanDirect) {
        rules.push_back(rule("direct", "ip",
                             Json::array({"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "127.0.0.0/8",
                                          "100.64.0.0/10", "169.254.0.0/16", "::1/128", "fc00::/7", "fe80::/10"})));
    }
    rules.push_back(rule("vless-out", "port", "0-65535"));
    return rules;
}

Json buildXrayConfig(const Server &server, const XrayConfigOptions &options)
{
    if (options.metricsPort && (*options.metricsPort == xraySocksPort || *options.metricsPort == xrayHttpPort)) {
        throw XrayArgumentError(QStringLiteral("metricsPort"),
                                QStringLiteral("collides with a proxy inbound port (%1)").arg(*options.metricsPort));
    }
    Json config{{"log", Json{{"loglevel", "warning"}, {"access", "none"}}}};
    if (options.metricsPort) {
        config["stats"] = Json::object();
        config["metrics"] = Json{{"tag", "Metrics"},
                                 {"listen", QStringLiteral("127.0.0.1:%1").arg(*options.metricsPort).toStdString()}};
        // The stats object alone counts nothing; these switches turn on the outbound counters that
        // the metrics listener reports.
        config["policy"] = Json{{"system", Json{{"statsOutboundUplink", true}, {"statsOutboundDownlink", true}}}};
    }
    Json servers = Json::array();
    if (options.smartRoute)
        servers.push_back(Json{{"address", "223.5.5.5"}, {"port", 53}, {"domains", mainlandList()}});
    servers.push_back("1.1.1.1");
    servers.push_back("8.8.8.8");
    config["dns"] = Json{{"servers", std::move(servers)}};

    // A block list alone gives sniffing with routeOnly true; smart route or enhanced blocking
    // gives it with routeOnly false; with none of the three the sniffing section is left out.
    const bool overrides = options.smartRoute || options.enhancedBlock;
    const bool sniffing = overrides || !options.blocklistDomains.isEmpty();
    config["inbounds"] = Json::array({
        socksInbound(sniffing, !overrides),
        Json{{"tag", "http-in"}, {"protocol", "http"}, {"listen", "127.0.0.1"}, {"port", xrayHttpPort},
             {"settings", Json::object()}},
    });
    // The node comes first because the engine sends traffic that no rule claims to the first
    // outbound.
    config["outbounds"] = Json::array({
        vlessOutbound(server),
        Json{{"tag", "direct"}, {"protocol", "freedom"}, {"settings", Json::object()}},
        Json{{"tag", "block"}, {"protocol", "blackhole"}, {"settings", Json::object()}},
    });
    // "AsIs" leaves names unresolved for routing, so the LAN address rules match only destinations
    // given as addresses.
    config["routing"] = Json{
        {"domainStrategy", "AsIs"},
        {"rules", buildXrayRoutingRules(options.blocklistDomains, options.enhancedBlock, options.lanDirect,
                                        options.smartRoute)},
    };
    return config;
}

QByteArray xrayConfigText(const Json &config)
{
    return QByteArray::fromStdString(config.dump(2));
}

}  // namespace marvu
