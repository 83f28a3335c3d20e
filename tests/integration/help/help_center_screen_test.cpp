/*
 * Runs the help center's model against a scripted FAQ answer and checks what a view would read
 * from it: headers, titles, phase, expanded entries and the unread flag. SetUp registers the
 * answer before open() signs in and starts the model, and open() waits until the phase has left
 * loading. The tests then act on the model and compare its sections, the requests sent or the
 * pages pushed.
 */
#include "integration/help/help_screens_fixture.h"
#include "screens/help_center/help_center_screen_model.h"
#include "screens/screen_routes.h"
#include "screens/tickets/ticket_routes.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class HelpCenterScreenTest : public HelpScreensTest {
protected:
    void SetUp() override
    {
        // The second entry has an empty id and the third has none; toggling the empty id opens
        // both of them together.
        const Json items = Json::array({Json{{"id", "q1"}, {"titleZh", "连接"}, {"titleEn", "Cannot CONNECT"}, {"contentZh", "答"}},
                                        Json{{"id", ""}, {"titleEn", "Refunds"}, {"contentEn", "Write to **billing**"}},
                                        Json{{"titleEn", "Devices"}, {"contentEn", "Up to five"}}});
        // The first category has no nameZh, so a Chinese user sees 其他 in its place. The second has
        // an empty nameZh and no nameEn, and its header stays empty in both languages.
        const Json categories = Json::array({Json{{"nameEn", "Account"}, {"items", items}},
                                             Json{{"nameZh", ""}, {"items", Json::array({Json{{"id", "z"}, {"titleZh", "空"}}})}}});
        answer("GET", QStringLiteral("/faq"), 200, text(Json{{"categories", categories}}));
    }

    void open(const char *role = "free", const char *language = "en")
    {
        start(role, language);
        m_screen = std::make_unique<HelpCenterScreenModel>();
        m_screen->start(context());
        ASSERT_TRUE(eventually([&] { return m_screen->faqPhase() != "loading"; }));
    }

    QStringList titles() const
    {
        QStringList titles;
        for (const QVariant &section : m_screen->sections()) {
            for (const QVariant &item : section.toMap().value("items").toList())
                titles.append(item.toMap().value("title").toString());
        }
        return titles;
    }

    QStringList headers() const
    {
        QStringList headers;
        for (const QVariant &section : m_screen->sections())
            headers.append(section.toMap().value("header").toString());
        return headers;
    }

    std::unique_ptr<HelpCenterScreenModel> m_screen;
};

TEST_F(HelpCenterScreenTest, TheSearchMatchesTitlesAndAnswersInAnyCase)
{
    open();
    EXPECT_EQ(headers(), (QStringList{"Account", ""}));
    // The query is trimmed, and the asterisks typed before BILLING match those in the raw answer
    // text. The word account occurs in a category name alone and finds nothing. The last row
    // clears the query and brings back four entries; 空 has no English title and falls back to its
    // Chinese one.
    const struct {
        const char *typed;
        QStringList titles;
    } rows[] = {
        {"  cannot connect ", {"Cannot CONNECT"}},
        {"**BILLING", {"Refunds"}},
        {"five", {"Devices"}},
        {"account", {}},
        {"", {"Cannot CONNECT", "Refunds", "Devices", "空"}},
    };
    for (const auto &row : rows) {
        m_screen->setQuery(QString::fromLatin1(row.typed));
        EXPECT_EQ(titles(), row.titles) << row.typed;
        EXPECT_EQ(m_screen->faqPhase(), row.titles.isEmpty() ? "empty" : "list") << row.typed;
    }
}

TEST_F(HelpCenterScreenTest, AChineseUserSeesChineseNamesAndEntriesWithOneIdOpenTogether)
{
    open("free", "zh");
    EXPECT_EQ(headers(), (QStringList{"其他", ""}));
    // There is no fallback the other way: an entry without a Chinese title shows an empty one, not
    // its English title.
    EXPECT_EQ(titles(), (QStringList{"连接", "", "", "空"}));
    m_screen->toggle("");
    const QVariantList items = m_screen->sections().first().toMap().value("items").toList();
    EXPECT_FALSE(items[0].toMap().value("expanded").toBool());
    EXPECT_TRUE(items[1].toMap().value("expanded").toBool());
    EXPECT_TRUE(items[2].toMap().value("expanded").toBool());
    m_screen->toggle("");
    EXPECT_FALSE(m_screen->sections().first().toMap().value("items").toList()[1].toMap().value("expanded").toBool());
}

TEST_F(HelpCenterScreenTest, ReopeningWithinAMinuteAsksNothingAndAPullAlwaysAsks)
{
    open();
    EXPECT_EQ(requestsTo("GET", "/faq"), 1);
    // The first model is gone before the second starts, so a list shown after 59 s without a new
    // request comes from something that outlives the model.
    m_screen.reset();
    m_clock.advance(59s);
    m_screen = std::make_unique<HelpCenterScreenModel>();
    m_screen->start(context());
    ASSERT_TRUE(eventually([&] { return m_screen->faqPhase() == "list"; }));
    EXPECT_EQ(requestsTo("GET", "/faq"), 1);

    // The 200 ms delay keeps the pull in flight long enough to see refreshing() true while the old
    // list is still shown.
    answer("GET", QStringLiteral("/faq"), 200, R"({"categories":[]})", 200ms);
    m_screen->refresh();
    EXPECT_TRUE(m_screen->refreshing());
    EXPECT_EQ(m_screen->faqPhase(), "list");
    ASSERT_TRUE(eventually([&] { return !m_screen->refreshing(); }));
    EXPECT_EQ(requestsTo("GET", "/faq"), 2);
    EXPECT_EQ(m_screen->faqPhase(), "empty");
}

TEST_F(HelpCenterScreenTest, TheTicketButtonsAskASignedOutUserToSignIn)
{
    open(nullptr);
    m_screen->openTickets();
    runTask(m_screen->contactUsNow());
    ASSERT_EQ(m_navigator.stack.size(), 2);
    EXPECT_EQ(m_navigator.stack[0].page, loginScreenRoute().page);
    EXPECT_EQ(m_navigator.stack[1].page, loginScreenRoute().page);
    EXPECT_FALSE(m_screen->hasUnreadReplies());
}

TEST_F(HelpCenterScreenTest, ASignedInUserReachesTheTicketsAndSeesUnreadReplies)
{
    Json user = userJson("vip");
    user["unreadTicketReplies"] = 2;
    storeSignIn(validToken("vip"), QStringLiteral("r1"), user);
    // No role is passed, because start() would then store that role's plain user over the one with
    // two unread replies.
    start(nullptr);
    m_screen = std::make_unique<HelpCenterScreenModel>();
    m_screen->start(context());
    EXPECT_TRUE(m_screen->hasUnreadReplies());
    m_screen->openTickets();
    ASSERT_EQ(m_navigator.stack.size(), 1);
    EXPECT_EQ(m_navigator.stack[0].page, ticketListRoute().page);
}

}  // namespace
