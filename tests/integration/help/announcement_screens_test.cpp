/*
 * Runs the announcement list model and the chip model against a scripted backend and checks what
 * they expose to the views. A test sets the answer with serve(), calls start() and then hands
 * context() to the model, so the first fetch finds its answer ready. Fetches finish later, so
 * tests poll with eventually() or run a task to its end before they read the result. The chip's
 * turns run on m_timers, which the tests move by hand, so seconds of rotation take no real time.
 */
#include "integration/help/help_screens_fixture.h"
#include "providers/announcement_providers.h"
#include "screens/announcements/announcement_list_screen_model.h"
#include "services/announcement_service.h"
#include "support/qstring_printer.h"
#include "support/scoped_time_zone.h"
#include "views/announcement_chip_model.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Leaves the category key out when none is given, so a test can mix items with and without one.
// Both languages get the same name, which keeps the expected category independent of the locale.
Json announcement(const char *id, const char *title, const char *category = nullptr)
{
    Json item{{"id", id}, {"titleZh", title}, {"contentZh", "**正文**"}};
    if (category)
        item["category"] = Json{{"nameZh", category}, {"nameEn", category}};
    return item;
}

class AnnouncementScreensTest : public HelpScreensTest {
protected:
    // A later call replaces the answer for the requests that follow. The delay holds a fetch open
    // long enough for a test to look at the model in between.
    void serve(const Json &items, std::chrono::milliseconds delay = 0ms)
    {
        answer("GET", QStringLiteral("/announcements"), 200, text(Json{{"announcements", items}}), delay);
    }

    QStringList cardTitles() const
    {
        QStringList titles;
        for (const QVariant &card : m_list.cards())
            titles.append(card.toMap().value("title").toString());
        return titles;
    }

    AnnouncementListScreenModel m_list;
};

TEST_F(AnnouncementScreensTest, TheFilterShowsOneCategoryOrAll)
{
    // Item 3 has no category and item 4 repeats "A", so four items give two filter entries, in
    // order of first appearance.
    serve(Json::array({announcement("1", "a1", "A"), announcement("2", "b1", "B"), announcement("3", "none"),
                       announcement("4", "a2", "A")}));
    start();
    m_list.start(context());
    ASSERT_TRUE(eventually([&] { return m_list.phase() == "list"; }));
    EXPECT_EQ(m_list.categories(), (QStringList{"A", "B"}));
    m_list.selectCategory("B");
    EXPECT_EQ(cardTitles(), QStringList{"b1"});
    // Selecting the chosen category again keeps it; it does not switch the filter off. That takes
    // selectAll(), which also brings back the item without a category.
    m_list.selectCategory("B");
    EXPECT_EQ(cardTitles(), QStringList{"b1"});
    m_list.selectAll();
    EXPECT_EQ(cardTitles(), (QStringList{"a1", "b1", "none", "a2"}));
    // The content is "**正文**", and the preview drops the Markdown marks.
    EXPECT_EQ(m_list.cards().first().toMap().value("preview"), "正文");

    // A refresh that takes the category away leaves the row and an empty list.
    m_list.selectCategory("B");
    serve(Json::array({announcement("1", "a1", "A")}), 200ms);
    runTask(m_list.refreshNow());
    EXPECT_EQ(m_list.categories(), QStringList{"A"});
    // The choice of "B" outlives its category: the one remaining item is in "A", so no card
    // matches. The phase follows the fetched items and not the filtered cards, so it stays "list"
    // and not "empty".
    EXPECT_TRUE(m_list.cards().isEmpty());
    EXPECT_EQ(m_list.phase(), "list");
}

TEST_F(AnnouncementScreensTest, APullKeepsTheListWhileItFetchesAfresh)
{
    serve(Json::array({announcement("1", "old")}));
    start();
    m_list.start(context());
    ASSERT_TRUE(eventually([&] { return m_list.phase() == "list"; }));
    // The 300 ms delay leaves room to check that the old card stays up and the phase does not fall
    // back to loading.
    serve(Json::array({announcement("1", "new")}), 300ms);
    m_list.refresh();
    EXPECT_TRUE(m_list.refreshing());
    EXPECT_EQ(m_list.phase(), "list");
    EXPECT_EQ(cardTitles(), QStringList{"old"});
    ASSERT_TRUE(eventually([&] { return !m_list.refreshing(); }));
    EXPECT_EQ(cardTitles(), QStringList{"new"});
    // One request from the start and one from the pull: a refresh goes to the backend even though
    // the first answer is still fresh in the service's cache.
    EXPECT_EQ(requestsTo("GET", "/announcements"), 2);

    serve(Json::array());
    runTask(m_list.refreshNow());
    EXPECT_EQ(m_list.phase(), "empty");
}

TEST_F(AnnouncementScreensTest, CardsWithoutAnIdOpenTogetherAndShowTheWrittenDate)
{
    const ScopedTimeZone zone("America/Los_Angeles");
    // The first two items share the empty id, and the second has no createdAt, which shows as an
    // empty date text.
    Json late = announcement("", "late");
    late["createdAt"] = "2024-03-05T23:30:00Z";
    serve(Json::array({late, announcement("", "second"), announcement("x", "third")}));
    start();
    m_list.start(context());
    ASSERT_TRUE(eventually([&] { return m_list.phase() == "list"; }));
    EXPECT_EQ(m_list.cards()[0].toMap().value("date"), "2024-03-05");
    EXPECT_EQ(m_list.cards()[1].toMap().value("date"), "");
    // Cards are expanded by id, so toggling "" opens both cards that carry it and leaves "x"
    // closed.
    m_list.toggle("");
    EXPECT_TRUE(m_list.cards()[0].toMap().value("expanded").toBool());
    EXPECT_TRUE(m_list.cards()[1].toMap().value("expanded").toBool());
    EXPECT_FALSE(m_list.cards()[2].toMap().value("expanded").toBool());
}

TEST_F(AnnouncementScreensTest, OnlyWebAndMailLinksAreOpened)
{
    serve(Json::array());
    start();
    m_list.start(context());
    // The scheme decides: http, https and mailto pass, other schemes and text without a scheme are
    // dropped. There is no wait afterwards, so the launcher has to be called before openLink()
    // returns.
    for (const char *link : {"https://example.com/news", "http://example.com", "mailto:help@example.com", "file:///etc/passwd",
                             "javascript:alert(1)", "marvu-internal://run", "not a link"})
        m_list.openLink(QString::fromLatin1(link));
    EXPECT_EQ(m_launcher->opened,
              (QList<QUrl>{QUrl("https://example.com/news"), QUrl("http://example.com"), QUrl("mailto:help@example.com")}));
}

TEST_F(AnnouncementScreensTest, ASignedInVipAsksForItsRole)
{
    serve(Json::array({announcement("1", "x")}));
    start("vip");
    m_list.start(context());
    ASSERT_TRUE(eventually([&] { return m_list.phase() == "list"; }));
    // The whole target is compared, so the role must be there as the single query value.
    EXPECT_EQ(m_backend.requestsTo("GET", api("/announcements")).last().target, "/api/v1/announcements?role=vip");
}

// Adds the chip to the list fixture to reuse serve(). The inherited m_list is not started here, so
// the requests come from the chip alone.
class AnnouncementChipTest : public AnnouncementScreensTest {
protected:
    AnnouncementChipModel m_chip;
};

TEST_F(AnnouncementChipTest, ThreeTitlesTakeTurnsEveryFiveSeconds)
{
    serve(Json::array({announcement("1", "first"), announcement("2", "second"), announcement("3", "third")}));
    start(nullptr);
    m_chip.start(context());
    // start() returns before the answer is in, so the chip has nothing to show yet.
    EXPECT_FALSE(m_chip.hasAnnouncement());
    ASSERT_TRUE(eventually([&] { return m_chip.hasAnnouncement(); }));
    EXPECT_TRUE(m_chip.rotating());
    QStringList shown{m_chip.title()};
    // Checks both sides of the five-second edge: at 4999 ms the title still stands, and one
    // millisecond later the next one shows. Three rounds lead from "first" through "second" and
    // "third" back to "first".
    for (int tick = 0; tick < 3; ++tick) {
        m_timers->advance(4999ms);
        EXPECT_EQ(m_chip.title(), shown.last());
        m_timers->advance(1ms);
        shown.append(m_chip.title());
    }
    EXPECT_EQ(shown, (QStringList{"first", "second", "third", "first"}));

    // A reload that leaves one stops the turns and goes back to the first.
    m_timers->advance(10s);
    // The loop ended at index 0, and ten seconds are two more turns, which gives index 2. That
    // index would lie outside the one-item list served next.
    EXPECT_EQ(m_chip.shownIndex(), 2);
    serve(Json::array({announcement("9", "only")}));
    // Both steps are needed, in this order. The service would otherwise answer from its cache, and
    // invalidating the provider is what makes the chip read again.
    m_container->read(announcementServiceProvider)->invalidate();
    m_container->invalidate(announcementsProvider);
    ASSERT_TRUE(eventually([&] { return m_chip.title() == "only"; }));
    EXPECT_EQ(m_chip.shownIndex(), 0);
    EXPECT_FALSE(m_chip.rotating());
    // A stopped rotation must release its timer and not let it tick on without effect.
    EXPECT_EQ(m_timers->activeTimers(), 0);
}

TEST_F(AnnouncementChipTest, OneOrNoneNeverTurns)
{
    serve(Json::array({announcement("1", "only")}));
    start(nullptr);
    m_chip.start(context());
    ASSERT_TRUE(eventually([&] { return m_chip.hasAnnouncement(); }));
    EXPECT_FALSE(m_chip.rotating());
    // Long enough for four turns if a timer were running.
    m_timers->advance(20s);
    EXPECT_EQ(m_chip.title(), "only");
    EXPECT_EQ(m_timers->activeTimers(), 0);

    int taps = 0;
    // The lambda runs inside tap(), so the count can be read right after it.
    QObject::connect(&m_chip, &AnnouncementChipModel::tapped, [&taps] { ++taps; });
    m_chip.tap();
    EXPECT_EQ(taps, 1);

    serve(Json::array());
    m_container->read(announcementServiceProvider)->invalidate();
    m_container->invalidate(announcementsProvider);
    ASSERT_TRUE(eventually([&] { return !m_chip.hasAnnouncement(); }));
    EXPECT_EQ(m_chip.title(), "");
}

// Each turn draws a frame, so a pill nobody sees (under another tab or page) waits.
TEST_F(AnnouncementChipTest, AHiddenPillHoldsItsTurnAndGoesOnWhenShown)
{
    serve(Json::array({announcement("1", "first"), announcement("2", "second")}));
    start(nullptr);
    m_chip.start(context());
    ASSERT_TRUE(eventually([&] { return m_chip.hasAnnouncement(); }));
    // Hiding keeps the current title and stops the rotation, although two titles are loaded.
    m_chip.setShown(false);
    EXPECT_FALSE(m_chip.rotating());
    m_timers->advance(20s);
    EXPECT_EQ(m_chip.title(), "first");

    m_chip.setShown(true);
    EXPECT_TRUE(m_chip.rotating());
    // The hidden time is not made up for: a full five seconds after the pill is shown again, it
    // moves on by one title.
    m_timers->advance(5s);
    EXPECT_EQ(m_chip.title(), "second");
}

}  // namespace
