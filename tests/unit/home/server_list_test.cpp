/*
 * Tests the server list in two layers. The first passes nodes, query, selection and favourites
 * straight to buildServerTabRows() and compares the rows as short strings, without a container.
 * The second runs the list view model in the shared home scope and checks what a tap leads to: a
 * connect that closes the list, a dialog, or a message with the list left open. Both start from
 * the same sample nodes, and the expected lists depend on the order and ids of these.
 */
#include "fixtures/home/sample_nodes.h"
#include "l10n/app_localizations.h"
#include "providers/favorites_notifier.h"
#include "providers/selected_server_notifier.h"
#include "screens/server_list/server_list_view_model.h"
#include "screens/server_list/server_tab_rows.h"
#include "unit/home/home_screen_fixture.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// A row as "kind:key:title" with its marks, so a table of expectations reads like the list.
QString describe(const ServerRow &row)
{
    // Indexed by the number of the enum value, so the names have to follow the order of
    // ServerRow::Kind and cover each of its values. A kind without a name here would read past the
    // end of the table.
    static const char *kinds[] = {"fastest", "label", "node", "country", "empty", "gap"};
    QString text = QString::fromLatin1(kinds[int(row.kind)]);
    if (!row.key.isEmpty())
        text += QLatin1Char(':') + row.key;
    // Labels and empty messages carry no key, so their title is what tells one from another, as in
    // `label:Favorites`.
    if (row.kind == ServerRow::Kind::sectionLabel || row.kind == ServerRow::Kind::emptyMessage)
        text += QLatin1Char(':') + row.title;
    if (row.selected)
        text += QStringLiteral(" [selected]");
    return text;
}

QStringList describeAll(const QList<ServerRow> &rows)
{
    QStringList lines;
    for (const ServerRow &row : rows)
        lines.append(describe(row));
    return lines;
}

class ServerRowsTest : public testing::Test {
protected:
    // Builds the rows from the fields as they are now, so a test changes a field and calls again.
    // `fastest` decides whether the tab begins with the fastest entry. The input holds pointers to
    // m_nodes and m_latencies, which outlive the call.
    QList<ServerRow> rows(const char *tier, bool fastest = true)
    {
        ServerTabInput input{{QString::fromLatin1(tier), fastest, QString()}, &m_nodes, m_query, m_expanded,
                             m_selected,  &m_latencies, m_favorites};
        return buildServerTabRows(input, *m_texts);
    }

    // Returns a reference into `all`. With a temporary list, as in `row(rows("FREE"),
    // "JP").selected`, it is valid only to the end of that expression, so keep the list or copy
    // the row for longer use. A missing key throws instead of giving a blank row that could pass a
    // check.
    const ServerRow &row(const QList<ServerRow> &all, const QString &key)
    {
        for (const ServerRow &candidate : all) {
            if (candidate.key == key)
                return candidate;
        }
        throw std::logic_error("no such row");
    }

    QList<Server> m_nodes = fake::sampleNodes();
    // The tests pass the query trimmed and in lower case, the form in which the view model's
    // setQuery() leaves it.
    QString m_query;
    // Holds country codes, the same values that the country rows have as their key.
    QSet<QString> m_expanded;
    // Without a value the fastest entry is the highlighted row.
    std::optional<QString> m_selected;
    LatencyMap m_latencies;
    QStringList m_favorites;
    std::unique_ptr<AppLocalizations> m_texts = lookupAppLocalizations(QStringLiteral("en"));
};

TEST_F(ServerRowsTest, CountriesWithSeveralNodesGroupAndOpenOneOnlyNodesStayRows)
{
    // Two free nodes share JP and fold into one row with the country code as its key. The other
    // countries have one free node each, so these appear directly under their node id.
    EXPECT_EQ(describeAll(rows("FREE")),
              QStringList({"fastest [selected]", "label:All locations", "country:JP", "node:us-1", "node:sg-1",
                           "node:de-1", "node:xx-1"}));
    m_expanded = {QStringLiteral("JP")};
    m_selected = QStringLiteral("jp-2");
    const QList<ServerRow> open = rows("FREE");
    EXPECT_EQ(describeAll(open), QStringList({"fastest", "label:All locations", "country:JP", "node:jp-1",
                                              "node:jp-2 [selected]", "node:us-1", "node:sg-1", "node:de-1",
                                              "node:xx-1"}))
        << "an open group leaves the highlight to the node's own row";
    m_expanded.clear();
    EXPECT_TRUE(row(rows("FREE"), "JP").selected) << "a closed group holding the selection is highlighted";

    const ServerRow header = row(open, "JP");
    EXPECT_EQ(header.subtitle, "2 nodes");
    EXPECT_EQ(header.trailing, ServerRow::Trailing::expand);
    EXPECT_TRUE(header.expanded);
    EXPECT_EQ(header.chips, QStringList({"YouTube", "Netflix", "Foo_bar", "+1"})) << "the best node's marks";
    EXPECT_TRUE(header.recommended);
    EXPECT_FALSE(header.dividerAbove) << "the first row of its section";
    EXPECT_TRUE(row(open, "jp-1").dividerAbove);
    EXPECT_TRUE(row(open, "jp-2").dividerAbove);
}

TEST_F(ServerRowsTest, FavouritesComeFirstAndTheirLabelsFollowTheMatches)
{
    // Given in the opposite order to the node list, so the result shows which order is kept. With
    // jp-2 moved up, only jp-1 is left for JP and the group disappears.
    m_favorites = {QStringLiteral("sg-1"), QStringLiteral("jp-2")};
    EXPECT_EQ(describeAll(rows("FREE", false)),
              QStringList({"label:Favorites", "node:jp-2", "node:sg-1", "gap", "label:All locations", "node:jp-1",
                           "node:us-1", "node:de-1", "node:xx-1"}))
        << "favourites in list order; a country left with one node is a plain row";

    // A search without a hit and a list without nodes have different messages; the second is
    // checked at the end of this test.
    m_query = QStringLiteral("zzz");
    EXPECT_EQ(describeAll(rows("FREE", false)), QStringList({"empty:No matching nodes"}));

    // The gap belongs to the favourites section, so it stays even though no section follows it.
    m_query = QStringLiteral("singapore");
    EXPECT_EQ(describeAll(rows("FREE", false)), QStringList({"label:Favorites", "node:sg-1", "gap"}))
        << "every match a favourite: no \"All locations\"";

    m_query.clear();
    EXPECT_EQ(describeAll(rows("SVIP", false)), QStringList({"label:All locations", "node:us-s1"}));
    m_nodes.clear();
    EXPECT_EQ(describeAll(rows("VIP", false)), QStringList({"empty:No servers available"}));
}

TEST_F(ServerRowsTest, SearchMatchesTheShownNameOrTheCountryOnly)
{
    // The key `JP` stands for the folded country row, so `tokyo` and `japan` each find more than
    // one node. `germany` leaves a single node, which is listed under its own id.
    const struct {
        const char *query;
        QStringList keys;
    } cases[] = {
        {"tokyo", {"JP"}},
        {"japan", {"JP"}},
        {"germany", {"de-1"}},
        {"jp", {}},  // codes are not searched
        {"streaming", {}},  // neither are descriptions
    };
    for (const auto &row : cases) {
        m_query = QString::fromLatin1(row.query);
        QStringList keys;
        for (const ServerRow &candidate : rows("FREE", false)) {
            // Labels, gaps and messages have no key and are left out, so a search without a hit
            // gives an empty list.
            if (!candidate.key.isEmpty())
                keys.append(candidate.key);
        }
        EXPECT_EQ(keys, row.keys) << row.query;
    }
}

TEST_F(ServerRowsTest, RowMarks)
{
    // The first two values sit on the bounds of the colour roles: 99 is the last success and 300
    // the first danger. An entry that is present but has no value is shown as a muted dash.
    m_latencies = {{QStringLiteral("us-1"), 99}, {QStringLiteral("sg-1"), 300}, {QStringLiteral("de-1"), std::nullopt}};
    m_favorites = {QStringLiteral("sg-1")};
    const QList<ServerRow> free = rows("FREE");
    EXPECT_EQ(row(free, "us-1").latencyText, "99 ms");
    EXPECT_EQ(row(free, "us-1").latencyRole, "success");
    EXPECT_TRUE(row(free, "us-1").busy);
    EXPECT_TRUE(row(free, "us-1").degradedBadge.isEmpty()) << "busy nodes carry no degraded badge";
    EXPECT_EQ(row(free, "sg-1").latencyRole, "danger");
    EXPECT_EQ(row(free, "sg-1").healthRole, "danger");
    EXPECT_EQ(row(free, "sg-1").trailing, ServerRow::Trailing::starFilled);
    EXPECT_EQ(row(free, "de-1").latencyText, "—");
    EXPECT_EQ(row(free, "de-1").latencyRole, "muted");
    EXPECT_EQ(row(free, "de-1").degradedBadge, "Degraded");
    EXPECT_EQ(row(free, "de-1").trailing, ServerRow::Trailing::starOutlined);

    const QList<ServerRow> vip = rows("VIP", false);
    EXPECT_EQ(row(vip, "hk-1").trailing, ServerRow::Trailing::lock) << "a locked node has no star";
    EXPECT_TRUE(row(vip, "tw-1").degradedBadge.isEmpty()) << "an offline locked node shows no degraded badge";
}

TEST_F(ServerRowsTest, TabsByExactRole)
{
    // Only the exact names `vip` and `svip` lose the free tab, which moves their own tab to index
    // 0 and 1. The first case shows that the start tab is matched differently: `VIP` keeps all
    // three tabs like a free user, yet it opens on the VIP tab at index 1. A role without a tab of
    // its own opens on the first.
    const struct {
        std::optional<QString> role;
        QStringList tiers;
        int initial;
    } cases[] = {
        {QStringLiteral("VIP"), {"FREE", "VIP", "SVIP"}, 1},
        {QStringLiteral("vip"), {"VIP", "SVIP"}, 0},
        {QStringLiteral("svip"), {"VIP", "SVIP"}, 1},
        {QStringLiteral("user"), {"FREE", "VIP", "SVIP"}, 0},
        {std::nullopt, {"FREE", "VIP", "SVIP"}, 0},
    };
    for (const auto &row : cases) {
        QStringList tiers;
        for (const ServerTab &tab : serverTabsForRole(row.role, *m_texts))
            tiers.append(tab.tier);
        EXPECT_EQ(tiers, row.tiers) << row.role.value_or("none").toStdString();
        EXPECT_EQ(initialServerTabIndex(row.role.value_or(QString()), tiers), row.initial);
    }
    const auto zh = lookupAppLocalizations(QStringLiteral("zh"));
    EXPECT_EQ(serverTabsForRole(std::nullopt, *zh).first().label, "免费");
    EXPECT_TRUE(serverTabsForRole(std::nullopt, *zh).first().fastest);
}

class ServerListViewModelTest : public HomeScreenTest {
protected:
    // Set m_auth or m_list before the first call, which builds the scope and starts the model. The
    // flush lets queued work finish before the rows are read.
    ServerListViewModel &list()
    {
        if (!m_list_vm) {
            m_list_vm = std::make_unique<ServerListViewModel>();
            m_list_vm->start(context());
            flushMicrotasks();
        }
        return *m_list_vm;
    }

    QStringList tabKeys(int tab)
    {
        QStringList keys;
        // The fastest entry has no key of its own, so it gets a name here; otherwise it would be
        // removed below together with the labels and gaps.
        for (const ServerRow &row : list().tabModel(tab)->rows())
            keys.append(row.kind == ServerRow::Kind::fastest ? QStringLiteral("fastest") : row.key);
        keys.removeAll(QString());
        return keys;
    }

    std::unique_ptr<ServerListViewModel> m_list_vm;
};

TEST_F(ServerListViewModelTest, OneModelPerTabAndTheSearchIsShared)
{
    EXPECT_EQ(list().phase(), "data");
    EXPECT_EQ(list().tabLabels(), QStringList({"Free", "VIP", "SVIP"}));
    EXPECT_EQ(list().tabModels().size(), 3);
    // The query is trimmed and put in lower case once and then applies to each tab. Nothing in the
    // free tab matches `tai`, but the fastest entry stays there because it is not a node to be
    // searched.
    list().setQuery(QStringLiteral("  TAI "));
    EXPECT_EQ(list().query(), "tai");
    EXPECT_EQ(tabKeys(0), QStringList({"fastest"}));
    EXPECT_EQ(tabKeys(1), QStringList({"tw-1"}));

    // Without the free tab, VIP becomes the first tab and takes over the fastest entry: the same
    // list that was `tw-1` alone at index 1 now has both at index 0.
    setAuth(signedIn(sampleUser("vip")));
    EXPECT_EQ(list().tabLabels(), QStringList({"VIP", "SVIP"}));
    EXPECT_EQ(tabKeys(0), QStringList({"fastest", "tw-1"}));
}

TEST_F(ServerListViewModelTest, ExpandAndStarNeitherConnectNorClose)
{
    // The case of the code does not matter: `jp` opens the group and `JP` closes the same one.
    list().toggle(QStringLiteral("jp"));
    EXPECT_EQ(tabKeys(0), QStringList({"fastest", "JP", "jp-1", "jp-2", "us-1", "sg-1", "de-1", "xx-1"}));
    list().toggle(QStringLiteral("JP"));
    // The eight keys above less the two nodes inside the closed group.
    EXPECT_EQ(tabKeys(0).size(), 6);

    list().toggleFavorite(QStringLiteral("sg-1"));
    EXPECT_EQ(scope().read(favoritesProvider), QStringList({"sg-1"}));
    // Row 0 is the fastest entry, so the new favourites label comes at index 1.
    EXPECT_EQ(list().tabModel(0)->rows().at(1).title, "Favorites");
    EXPECT_TRUE(m_vpn->connects.isEmpty());
    EXPECT_EQ(m_navigator.pops, 0);
}

TEST_F(ServerListViewModelTest, ARowTapConnectsAndClosesOrOpensItsDialog)
{
    // A usable node does three things in one tap: it connects, becomes the selection and closes
    // the list.
    list().tapNode(QStringLiteral("sg-1"));
    ASSERT_EQ(m_vpn->connects.size(), 1);
    EXPECT_EQ(m_vpn->connects.first().serverId, "sg-1");
    EXPECT_EQ(scope().read(selectedServerProvider)->id, "sg-1");
    EXPECT_EQ(m_navigator.pops, 1);

    list().tapNode(QStringLiteral("hk-1"));
    EXPECT_EQ(m_navigator.pops, 1) << "the list stays under the dialog";
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().properties.value("title").toString(), "Unlock this premium node");
    // The answer decides the page: `support` leads to the help centre.
    m_dialogs.closeNext(QStringLiteral("support"));
    flushMicrotasks();
    EXPECT_EQ(pushedPages(), QStringList({"HelpCenterScreen.qml"}));

    list().tapNode(QStringLiteral("us-1"));
    EXPECT_EQ(m_dialogs.requests.last().properties.value("title").toString(), "Free nodes are busy");
    // Still the connect of sg-1 alone; neither the locked nor the busy node reached the engine.
    EXPECT_EQ(m_vpn->connects.size(), 1);
}

TEST_F(ServerListViewModelTest, AnOfflineRowSaysNoneAvailableAndTheListStays)
{
    list().tapNode(QStringLiteral("de-1"));
    EXPECT_EQ(m_snackbar.texts(), QStringList({"No servers available"}));
    EXPECT_EQ(m_navigator.pops, 0);
    EXPECT_TRUE(m_vpn->connects.isEmpty());
    // The tap is refused without selecting the node, so a later connect does not start from one
    // that is offline.
    EXPECT_EQ(scope().read(selectedServerProvider), nullptr);
}

TEST_F(ServerListViewModelTest, TheFastestEntryWhileConnectedStillConnectsAfterTheListClosed)
{
    select(QStringLiteral("sg-1"));
    setVpn(connectedTo(fake::sampleNodes().at(3)));
    // Holding the disconnect stops the switch halfway, which lets the test look at the moment
    // between the disconnect and the new connect.
    vpn().holdDisconnects = true;
    list().tapFastest();
    EXPECT_EQ(scope().read(selectedServerProvider), nullptr);
    EXPECT_EQ(m_navigator.pops, 1);
    ASSERT_EQ(m_vpn->disconnects.size(), 1);
    // The reason is a node switch and not the user's own disconnect, so the two can be told apart
    // by whoever receives it.
    EXPECT_EQ(m_vpn->disconnects.first(), DisconnectReason::nodeSwitch);
    EXPECT_TRUE(m_vpn->connects.isEmpty()) << "the connect waits for the disconnect";

    // The list closes before the disconnect has finished, so the waiting connect must not need the
    // view model. Dropping the model first and then releasing the disconnect checks exactly that.
    m_list_vm.reset();  // the page has gone
    m_vpn->releaseDisconnects();
    flushMicrotasks();
    ASSERT_EQ(m_vpn->connects.size(), 1);
    EXPECT_EQ(m_vpn->connects.first().serverId, "jp-1");
    EXPECT_TRUE(m_vpn->connects.first().isFastest);
}

TEST_F(ServerListViewModelTest, TheFastestEntryWithNothingUsableClearsTheSelectionAndStays)
{
    // Replaced before the first use of the scope, since the list notifier is created from this
    // field.
    m_list = AsyncValue<ServerList>::data({fake::sampleNodes().at(6), fake::sampleNodes().at(7)});
    select(QStringLiteral("hk-1"));
    // Choosing the fastest entry drops the selection even when no node can be picked, while the
    // list stays open so that the user can choose something else.
    list().tapFastest();
    EXPECT_EQ(scope().read(selectedServerProvider), nullptr);
    EXPECT_EQ(m_snackbar.texts(), QStringList({"No servers available"}));
    EXPECT_EQ(m_navigator.pops, 0);
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(ServerListViewModelTest, LoadingAndFailureShowNoRowsPhase)
{
    m_list = AsyncValue<ServerList>::loading();
    EXPECT_EQ(list().phase(), "loading");
    // The notifier already exists, so changing m_list would no longer reach it and the new value
    // has to be set on the notifier itself. The cast holds because scope() overrides the provider
    // with this type.
    static_cast<fake::FixedServerListNotifier &>(scope().notifier(serverListProvider))
        .setState(AsyncValue<ServerList>::error(std::make_exception_ptr(std::runtime_error("down"))));
    EXPECT_EQ(list().phase(), "error");
}

}  // namespace
