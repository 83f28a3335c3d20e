/*
 * Checks the plain data types of the engine: servers read from and written to JSON, the VPN state
 * with its copies, log and history, and the app mode summary. State objects are changed by
 * deriving a new one from a set of changes, so many tests build a state, derive from it and
 * compare what was kept with what was dropped. Server equality looks at the id alone, which is why
 * the tests compare single fields or JSON when the content matters.
 */
#include "models/app_mode_config.h"
#include "models/selection_action.h"
#include "models/server.h"
#include "models/vpn_state.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

// Lets a test fill in a change set within one expression: it starts from an empty one, passes it
// to the lambda and returns it. Fields the lambda leaves alone count as omitted.
template <typename Set>
VpnStateChanges changes(Set set)
{
    VpnStateChanges changes;
    set(changes);
    return changes;
}

Server parse(const char *text)
{
    return Server::fromJson(Json::parse(text));
}

TEST(Server, ReadsTheTableWithItsDefaultsAndFallbacks)
{
    const Server server = parse(R"({"id":"n1","name":"Tokyo","country":"Japan","countryCode":"jp",
                                     "unlockTags":["a",3,"b"],"recommendScore":7})");
    // With just "name" given, both languages take it.
    EXPECT_EQ(server.nameEn, "Tokyo");
    EXPECT_EQ(server.nameZh, "Tokyo");
    EXPECT_EQ(server.tier, "FREE");
    EXPECT_EQ(server.type, "DIRECT");
    EXPECT_EQ(server.status, "online");
    EXPECT_EQ(server.fingerprint, "chrome");
    EXPECT_EQ(server.health, "green");
    EXPECT_EQ(server.flow, "");
    EXPECT_FALSE(server.ip.has_value());
    // The 3 in the list is not text and is skipped without spoiling its neighbours.
    EXPECT_EQ(server.unlockTags, QStringList({"a", "b"}));
    // A whole number in the JSON is accepted for this floating-point field.
    EXPECT_EQ(server.recommendScore, 7.0);
    EXPECT_EQ(server.flagEmoji(), QString::fromUtf8("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"));

    // Tags that are not a list give an empty list, where a wrong type for port or tier is an
    // error.
    EXPECT_TRUE(parse(R"({"id":"n","country":"c","countryCode":"us","unlockTags":"a"})").unlockTags.isEmpty());
    // The fallback goes to "name", not to the other language, so nameEn alone leaves nameZh empty.
    EXPECT_EQ(parse(R"({"id":"n","country":"c","countryCode":"us","nameEn":"E"})").nameZh, "");
}

TEST(Server, WrongTypesAreErrorsAndBadEntriesLeaveTheList)
{
    // Numbers as text, fractions and numbers as text fields are refused, not converted.
    for (const char *text : {R"({"id":"n","country":"c","countryCode":"us","port":"443"})",
                             R"({"id":"n","country":"c","countryCode":"us","port":443.5})",
                             R"({"id":"n","country":"c","countryCode":"us","tier":3})"}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(parse(text));
        // The same input that makes fromJson throw gives an empty result here, so callers can skip
        // an entry without catching anything.
        EXPECT_FALSE(Server::tryFromJson(Json::parse(text)));
    }
    // Of the five entries just b survives: the others have a numeric id, are no object, lack
    // countryCode or give the port as text.
    const QList<Server> list = Server::listFromJson(Json::parse(R"([
        {"id":1,"country":"c","countryCode":"us"}, "text", {"id":"a","country":"c"},
        {"id":"b","country":"c","countryCode":"us"}, {"id":"c","country":"c","countryCode":"us","port":"1"}])"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().id, "b");
}

TEST(Server, WritesItsKeysInOrderAndReadsBackTheSame)
{
    const Server server = parse(R"({"id":"n1","nameEn":"E","nameZh":"Z","country":"Japan","countryCode":"JP",
        "ip":"1.2.3.4","port":443,"uuid":"u","publicKey":"pk","shortId":"s","sni":"x.com","recommendScore":7,
        "recommendRank":2,"unlockTags":["netflix"],"health":"yellow","likelyBlocked":true})");
    const Json json = server.toJson();
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    // The order is not alphabetical, so this holds only while Json keeps keys in insertion order.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "nameEn", "nameZh", "descriptionEn", "descriptionZh", "country",
                                              "countryCode", "tier", "type", "ip", "ipv6", "port", "uuid",
                                              "publicKey", "shortId", "sni", "locked", "status", "flow",
                                              "fingerprint", "health", "freeDisabled", "likelyBlocked",
                                              "recommendScore", "recommendRank", "unlockTags"}));
    // An absent address is written as null; its key is not left out.
    EXPECT_TRUE(json["ipv6"].is_null());
    // The score was read as 7 but is held as a double, so it is written as 7.0 and keeps its
    // number type for the reader.
    EXPECT_TRUE(json["recommendScore"].is_number_float());
    EXPECT_EQ(json.dump().find("\"recommendScore\":7.0") != std::string::npos, true);
    // The JSON forms are compared because two servers count as equal on their id alone.
    EXPECT_EQ(Server::fromJson(json).toJson(), json);
}

TEST(Server, EqualByIdAndConnectableOnlyWhenOnlineWithAddressAndUser)
{
    const Server online = parse(R"({"id":"n","country":"c","countryCode":"us","ip":"","port":1,"uuid":"u"})");
    EXPECT_TRUE(online.canConnect()) << "no public key and an empty ip still connect";
    // Called without arguments, copyWith gives an offline copy, not an identical one. Code that
    // wants a plain copy has to use the copy constructor, as locked does below.
    const Server offline = online.copyWith();
    EXPECT_EQ(offline.status, "offline");
    EXPECT_FALSE(offline.canConnect());
    EXPECT_EQ(offline, online);
    // Equal values must hash alike, or a QSet or QHash would hold the same node twice. The hash
    // therefore cannot depend on the status.
    EXPECT_EQ(qHash(offline), qHash(online));
    EXPECT_EQ(offline.copyWith().status, "offline");
    Server locked = online;
    locked.locked = true;
    EXPECT_FALSE(locked.canConnect());
    Server noUser = online;
    // Each condition is broken by itself on a copy of a node that can connect, so a failure points
    // to that one condition.
    noUser.uuid.reset();
    EXPECT_FALSE(noUser.canConnect());
}

TEST(SelectionAction, FollowsTheFreshCopyOfTheSelectedNode)
{
    const Server full = parse(R"({"id":"n","country":"c","countryCode":"us","ip":"1.1.1.1","port":1,"uuid":"u"})");
    Server locked = full;
    locked.locked = true;
    Server noPort = full;
    noPort.port.reset();
    // The first argument is the selected node, the second its copy in the fresh list, and null
    // stands for none. Without a selection there is nothing to do.
    EXPECT_EQ(decideSelectionAction(nullptr, &full), SelectionAction::none);
    // A node that has vanished from the list is marked offline, while one that is still listed but
    // can no longer connect clears the selection.
    EXPECT_EQ(decideSelectionAction(&full, nullptr), SelectionAction::markOffline);
    EXPECT_EQ(decideSelectionAction(&full, &locked), SelectionAction::clear);
    EXPECT_EQ(decideSelectionAction(&full, &noPort), SelectionAction::clear);
    EXPECT_EQ(decideSelectionAction(&full, &full), SelectionAction::replace);
}

TEST(VpnState, CopiesKeepOmittedFieldsAndDropTheDisconnectOnlyOnes)
{
    // The 12 session minutes and the auto-reconnect flag describe one disconnect. Even a copy with
    // no changes drops them, so they cannot leak into the next state.
    const VpnState disconnected = VpnState::disconnected({}, 12, true);
    const VpnState copy = disconnected.copyWith();
    EXPECT_FALSE(copy.lastSessionMinutes().has_value());
    EXPECT_FALSE(copy.isAutoReconnect());

    const VpnState withError = VpnState().copyWith(
        changes([](VpnStateChanges &c) { c.errorMessage = QStringLiteral("vpnErrorXrayStartFailed"); }));
    // The change set does not mention errorMessage, so the earlier message stays although the
    // status changes.
    EXPECT_EQ(withError.copyWith(changes([](VpnStateChanges &c) { c.status = VpnStatus::error; })).errorMessage(), "vpnErrorXrayStartFailed");
    // Assigning an empty optional is a change in itself and clears the message; leaving the field
    // untouched would keep it.
    EXPECT_FALSE(withError.copyWith(changes([](VpnStateChanges &c) { c.errorMessage = std::optional<QString>(); })).errorMessage().has_value());

    const VpnState rated = VpnState().copyWith(changes([](VpnStateChanges &c) {
        c.uploadSpeed = 10;
        c.downloadSpeed = 20;
    }));
    // clearRates wins over a speed given in the same change set, so the upload speed of 5 is lost
    // too.
    const VpnState cleared = rated.copyWith(changes([](VpnStateChanges &c) {
        c.uploadSpeed = 5;
        c.clearRates = true;
    }));
    EXPECT_FALSE(cleared.uploadSpeed().has_value());
    EXPECT_FALSE(cleared.downloadSpeed().has_value());
    // withRates sets both speeds at once. Here nullopt clears the old upload speed of 10 where a
    // copy would have kept it.
    const VpnState rates = rated.withRates(std::nullopt, 300);
    EXPECT_FALSE(rates.uploadSpeed().has_value());
    EXPECT_EQ(rates.downloadSpeed(), 300);
    EXPECT_FALSE(VpnState().usingIpv6());
}

TEST(VpnState, KeepsTheNewestTwentyTransitionsFirst)
{
    VpnState state;
    const QDateTime start = QDateTime::currentDateTime();
    // The loop makes 21 transitions, r0 to r20, one more than the history holds. The newest goes
    // to the front, so r0 falls off the end and r1 is last.
    for (int i = 0; i < 21; ++i)
        state = state.withTransition(i % 2 ? VpnStatus::connected : VpnStatus::connecting,
                                     QStringLiteral("r%1").arg(i), start.addSecs(i));
    ASSERT_EQ(state.transitions().size(), 20);
    EXPECT_EQ(state.transitions().first().reason, "r20");
    EXPECT_EQ(state.transitions().last().reason, "r1");
    // r20 came after r19, which has an odd number and so went to connected. The new entry takes
    // its from value from the state before it.
    EXPECT_EQ(state.transitions().first().from, VpnStatus::connected);
    EXPECT_EQ(state.status(), VpnStatus::connecting);
    // The same status is recorded too.
    EXPECT_EQ(state.withTransition(VpnStatus::connecting, std::nullopt, start).transitions().first().to,
              VpnStatus::connecting);
}

TEST(VpnState, ConnectedForCountsFromConnectedSince)
{
    const SysMicros now{std::chrono::seconds(1'700'000'000)};
    EXPECT_FALSE(VpnState().connectedFor(now).has_value());
    // In milliseconds this is 90,500 before now, so the result must keep the half second and not
    // round to 90 or 91 seconds.
    const QDateTime since = QDateTime::fromMSecsSinceEpoch(1'699'999'909'500);
    const VpnState connected = VpnState().copyWith(changes([&](VpnStateChanges &c) { c.connectedSince = since; }));
    EXPECT_EQ(connected.connectedFor(now), std::chrono::milliseconds(90'500));
}

TEST(VpnState, LogSnapshotHoldsTheLastTwoHundredLines)
{
    // With no lines there is no snapshot at all, as opposed to an empty text.
    EXPECT_FALSE(VpnState().logSnapshot().has_value());
    QStringList lines;
    for (int i = 1; i <= 250; ++i)
        lines.append(QString::number(i));
    // Of 250 lines the last 200 are kept, so the first 50 go and the text begins with 51. No
    // newline follows the last line.
    const std::optional<QString> snapshot = VpnState().copyWith(changes([&](VpnStateChanges &c) { c.logLines = lines; })).logSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->startsWith("51\n52\n"));
    EXPECT_TRUE(snapshot->endsWith("\n250"));
}

TEST(VpnTransition, JsonIsInUtcAndHasAReasonOnlyWhenSet)
{
    // Shanghai is eight hours ahead of UTC, so 11:04:05.123 must be written as 03:04:05.123Z,
    // milliseconds included.
    const QDateTime local(QDate(2025, 1, 2), QTime(11, 4, 5, 123), QTimeZone("Asia/Shanghai"));
    const VpnTransition plain{local, VpnStatus::connecting, VpnStatus::connected, std::nullopt};
    // Without a reason the key is missing altogether, not null.
    EXPECT_EQ(plain.toJson().dump(), R"({"ts":"2025-01-02T03:04:05.123Z","from":"connecting","to":"connected"})");
    const VpnTransition reasoned{local, VpnStatus::connected, VpnStatus::disconnected, QStringLiteral("tun2socks_exit")};
    EXPECT_EQ(reasoned.toJson()["reason"], "tun2socks_exit");
}

TEST(AppMode, SummaryAndSplitModeNames)
{
    // The stored flag is on by default while the effective one is off, and the summary adds the
    // stored value in brackets.
    EXPECT_EQ(appModeSummary(AppModeConfig()), "smartRoute=false(stored:true) split=off enhancedBlock=true apps=0");
    AppModeConfig config;
    config.smartRouteCn = false;
    config.splitMode = SplitMode::exclude;
    config.splitApps = {"a", "b"};
    config.enhancedBlock = false;
    // Stored and effective value now agree, so the bracketed note disappears.
    EXPECT_EQ(appModeSummary(config), "smartRoute=false split=exclude enhancedBlock=false apps=2");
    EXPECT_EQ(splitModeFromName("Include"), SplitMode::off);
    EXPECT_EQ(splitModeFromName("include"), SplitMode::include);
    // The stored flag alone does not switch smart routing on.
    EXPECT_FALSE(effectiveSmartRoute(true));
}

}  // namespace
