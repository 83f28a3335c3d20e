/*
 * Builds engine configurations from a node and a request, and compares the written files byte for
 * byte with golden files, along with the log lines and file permissions. Further tests cover a
 * refused metrics port and the order and size of the routing rules, which are built straight as
 * JSON without a file. Every case starts from the same complete node and changes only what it is
 * about.
 */
#include "services/store_error.h"
#include "services/xray_config.h"
#include "services/xray_config_file.h"
#include "services/xray_domain_lists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

Server node()
{
    Server server;
    server.id = QStringLiteral("jp-1");
    server.country = QStringLiteral("Japan");
    server.countryCode = QStringLiteral("JP");
    server.ip = QStringLiteral("203.0.113.7");
    server.port = 443;
    server.uuid = QStringLiteral("6f1c2a40-1111-4222-8333-944455556666");
    server.publicKey = QStringLiteral("pk-base64");
    server.shortId = QStringLiteral("0123abcd");
    server.sni = QStringLiteral("www.example.com");
    server.flow = QStringLiteral("xtls-rprx-vision");
    return server;
}

// With MARVU_UPDATE_GOLDEN=1 the golden file is written from what was built, for review in the diff.
QByteArray golden(const char *name, const QByteArray &actual)
{
    QFile file(QStringLiteral(MARVU_GOLDEN_DIR "/") + QLatin1String(name));
    // In an update run the file is read back right after it is written, so the comparison passes
    // by itself and only the diff shows a change.
    if (qEnvironmentVariableIntValue("MARVU_UPDATE_GOLDEN") == 1 && file.open(QIODevice::WriteOnly))
        file.write(actual);
    // Closing flushes the new content and lets the same QFile be opened again for reading; on a
    // file that was not opened it does nothing.
    file.close();
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing golden file ") + name);
    return file.readAll();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(XrayConfig, WrittenByteForByteAsTheGoldenFiles)
{
    Server bare = node();
    bare.sni.reset();
    bare.publicKey.reset();
    bare.shortId.reset();
    bare.flow.clear();
    Server directFlow = node();
    directFlow.flow = QStringLiteral("xtls-rprx-direct");
    struct Row {
        const char *golden;
        Server server;
        XrayConfigRequest request;
        QStringList logLines;
    };
    // An unexpected flow adds a warning in front of this line, but the configuration is still
    // written and compared.
    const QString plainLine = QStringLiteral("[XrayService] direct egress: unsupported smartRoute=false(stored:false) directRules=0");
    const std::vector<Row> rows = {
        {"plain.json", node(), {}, {plainLine}},
        {"metrics_enhanced.json", node(), {{}, true, 40000, true},
         {QStringLiteral("[XrayService] direct egress: unsupported smartRoute=false(stored:true) directRules=0")}},
        {"blocklist.json", node(), {{"ads.example", "track.example"}, false, std::nullopt, false}, {plainLine}},
        {"bare_node.json", bare, {}, {plainLine}},
        {"unexpected_flow.json", directFlow, {},
         {QStringLiteral("[XrayService] WARN: unexpected flow \"xtls-rprx-direct\" (expected \"xtls-rprx-vision\" or "
                         "empty) — may fail silently"),
          plainLine}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.golden);
        QTemporaryDir home;
        // This folder does not exist yet, so writeXrayConfig has to create it, and the permission
        // check below covers a folder it made itself.
        const QString folder = home.path() + QStringLiteral("/engine");
        const WrittenXrayConfig written = writeXrayConfig(row.server, row.request, folder);
        EXPECT_EQ(written.path, folder + QStringLiteral("/xray_config.json"));
        const QByteArray actual = readAll(written.path);
        EXPECT_EQ(actual, golden(row.golden, actual));
        EXPECT_EQ(written.logLines, row.logLines);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Qt reports the current user's rights beside the owner's, so those two flags are masked
        // out. What remains must be exactly owner read and write, that is mode 0600.
        EXPECT_EQ(QFile::permissions(written.path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(QFile::permissions(folder) & others, QFileDevice::Permissions());
        removeXrayConfig(folder);
        EXPECT_FALSE(QFile::exists(written.path));
    }
}

TEST(XrayConfig, AMetricsPortOnAProxyPortIsRefusedAndNothingIsWritten)
{
    for (int port : {10808, 10809}) {
        QTemporaryDir home;
        try {
            writeXrayConfig(node(), {{}, false, port, false}, home.path());
            FAIL() << "port " << port << " was accepted";
        } catch (const XrayArgumentError &error) {
            EXPECT_EQ(error.name(), "metricsPort");
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("collides with a proxy inbound port"));
        }
        // The folder passed in is the home itself, so the file would lie directly in it. The port
        // has to be checked before anything is written.
        EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/xray_config.json")));
    }
}

TEST(XrayConfig, RoutingRulesOnEveryOptionAndTheDomainLists)
{
    EXPECT_EQ(enhancedBlockDomains().size(), 12);
    EXPECT_EQ(mainlandDomains().size(), 73);
    // removeDuplicates() returns how many entries it removed and changes the list, so it works on
    // a copy; 0 means no domain is listed twice.
    EXPECT_EQ(QStringList(mainlandDomains()).removeDuplicates(), 0);
    const Json all = buildXrayRoutingRules({"a.example"}, true, true, true);
    // With every option on, the order is the caller's blocked domains, the enhanced block list,
    // direct domains, direct addresses and the catch-all. Xray takes the first rule that matches,
    // so the blocks win over the direct rules and the catch-all must stay last.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0]["domain"], Json::array({"domain:a.example"}));
    EXPECT_EQ(all[1]["domain"].size(), 12);
    EXPECT_EQ(all[2]["outboundTag"], "direct");
    // The 73 listed domains plus the pattern for .cn names, which comes last.
    EXPECT_EQ(all[2]["domain"].size(), 74);
    EXPECT_EQ(all[2]["domain"].back(), "regexp:.*\\.cn$");
    EXPECT_EQ(all[3]["ip"].size(), 9);
    // Comparing the dumped text also pins the order of the keys, which is not alphabetical and so
    // needs a JSON type that keeps insertion order.
    EXPECT_EQ(all[4].dump(), R"({"type":"field","outboundTag":"vless-out","port":"0-65535"})");

    XrayConfigOptions smart;
    smart.smartRoute = true;
    const Json config = buildXrayConfig(node(), smart);
    EXPECT_EQ(config["dns"]["servers"].size(), 3);
    EXPECT_EQ(config["dns"]["servers"][0]["address"], "223.5.5.5");
    EXPECT_FALSE(config["inbounds"][0]["sniffing"]["routeOnly"].get<bool>());
}

}  // namespace
