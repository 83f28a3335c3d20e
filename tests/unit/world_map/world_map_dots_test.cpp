/*
 * Checks the dots of the world map from node list to repaint. projectDots reduces the nodes to one
 * dot per country with a position, dotIndexAt finds the dot for a tap, and needsRepaint compares
 * two scenes. The dots feed both later steps, so their order matters: a tap answers with an index,
 * and the scene cases change dots by index.
 */
#include "fixtures/world_map/map_doubles.h"
#include "theme/app_palette.h"
#include "views/world_map_dot.h"
#include "views/world_map_geometry.h"
#include "views/world_map_scene.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;

namespace {

const AppPalette palette = AppPalette::light();

TEST(WorldMapDots, OneDotPerCountryWithAPositionCarryingItsBestNode)
{
    // The lower-case code must fall into the same country as "JP" below.
    Server jpSlow = sampleNode("jp-slow", "jp-slow", "jp", "FREE", "yellow");
    Server jpBest = sampleNode("jp-best", "jp-best", "JP");
    Server nowhere = sampleNode("xx-1", "xx-1", "XX");
    Server noCode = sampleNode("blank", "blank", "");
    Server us = sampleNode("us-1", "us-1", "US", "FREE", "red");
    us.status = QStringLiteral("maintenance");
    const QList<WorldMapDot> dots = projectDots({jpSlow, nowhere, us, jpBest, noCode}, false, palette);
    // "XX" has no position and the blank node has no code, so both drop out; the two Japanese
    // nodes share one dot.
    ASSERT_EQ(dots.size(), 2);
    // Japan comes first because jp-slow leads the list, yet the dot carries jp-best, which came
    // later.
    EXPECT_EQ(dots[0].server.id, "jp-best");
    EXPECT_EQ(dots[0].position, projectToMap(*latLngForCountry(QStringLiteral("JP"))));
    EXPECT_EQ(dots[0].color, palette.success);
    EXPECT_FALSE(dots[0].offline);
    EXPECT_EQ(dots[1].server.id, "us-1");
    EXPECT_EQ(dots[1].color, palette.danger);
    EXPECT_TRUE(dots[1].offline);
    // Alone in its country, the slow node is the best one and gives the warning colour.
    EXPECT_EQ(projectDots({jpSlow}, false, palette).first().color, palette.warning);
    EXPECT_TRUE(projectDots({}, false, palette).isEmpty());
}

TEST(WorldMapDots, LockedByTierAndPayment)
{
    struct Case {
        const char *tier;
        bool nodeLocked;
        bool userPaid;
        bool expected;
    };
    // A FREE node is open even if marked locked. Other tiers are locked for a user who has not
    // paid, and for a paying user just when the node itself is marked.
    const Case cases[] = {
        {"FREE", true, false, false}, {"FREE", false, false, false}, {"VIP", false, false, true},
        {"SVIP", false, false, true}, {"VIP", false, true, false},   {"VIP", true, true, true},
    };
    for (const Case &c : cases) {
        Server server = sampleNode("n", "n", "DE", c.tier);
        server.locked = c.nodeLocked;
        EXPECT_EQ(projectDots({server}, c.userPaid, palette).first().locked, c.expected)
            << c.tier << " locked " << c.nodeLocked << " paid " << c.userPaid;
    }
}

TEST(WorldMapDots, ATapTakesTheNearestDotCloserThanFortyUnits)
{
    auto dotAt = [](const char *id, QPointF at) {
        return WorldMapDot{sampleNode(id, id, "JP"), at, Qt::green, false, false};
    };
    // a and b stand 60 units apart, so their 40-unit reaches overlap and the nearer one has to
    // win: a tap at x 125 is 25 from a and 35 from b.
    const QList<WorldMapDot> dots{dotAt("a", {100, 100}), dotAt("b", {160, 100}), dotAt("c", {100, 160})};
    struct Case {
        QPointF tap;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {{100, 61}, 0},            // 39 away
        {{100, 60}, std::nullopt}, // exactly 40 away
        {{125, 100}, 0},           // nearer to a than to b
        {{135, 100}, 1},           // nearer to b
        {{130, 100}, 0},           // as near to a as to b: the earlier
        {{1000, 1000}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dotIndexAt(dots, c.tap), c.expected) << c.tap.x() << "," << c.tap.y();
}

// Selection and pin are set as well, so that the cases can clear or move them.
WorldMapScene sceneOf(QList<WorldMapDot> dots)
{
    WorldMapScene scene;
    scene.dots = std::move(dots);
    scene.selectedId = QStringLiteral("a");
    scene.pin = QPointF(10, 10);
    return scene;
}

TEST(WorldMapScene, RepaintsOnlyWhenTheSceneLooksDifferent)
{
    // Four different countries give four dots in this order; two nodes in one country would merge
    // and shift the indexes used below.
    const QList<Server> nodes{sampleNode("a", "a", "JP"), sampleNode("b", "b", "DE"), sampleNode("c", "c", "BR"),
                              sampleNode("d", "d", "US")};
    const QList<WorldMapDot> dots = projectDots(nodes, true, palette);
    const WorldMapScene base = sceneOf(dots);
    // The second scene is built anew from the same nodes, so equality has to go by value.
    EXPECT_FALSE(needsRepaint(base, sceneOf(projectDots(nodes, true, palette))));

    struct Case {
        const char *what;
        std::function<void(WorldMapScene &)> change;
    };
    const Case cases[] = {
        {"offline at index 2", [](WorldMapScene &s) { s.dots[2].offline = true; }},
        {"locked", [](WorldMapScene &s) { s.dots[1].locked = true; }},
        {"colour", [](WorldMapScene &s) { s.dots[0].color = palette.danger; }},
        {"position", [](WorldMapScene &s) { s.dots[3].position += QPointF(0, 1); }},
        {"node", [](WorldMapScene &s) { s.dots[3].server.id = QStringLiteral("e"); }},
        {"one dot fewer", [](WorldMapScene &s) { s.dots.removeLast(); }},
        {"selection", [](WorldMapScene &s) { s.selectedId.reset(); }},
        {"connection", [](WorldMapScene &s) { s.connectedId = QStringLiteral("b"); }},
        {"pin", [](WorldMapScene &s) { s.pin = QPointF(11, 10); }},
        {"theme", [](WorldMapScene &s) { s.dark = true; }},
    };
    for (const Case &c : cases) {
        // Starting from a fresh copy of base leaves a single difference, so a missed field is
        // named by its row.
        WorldMapScene next = base;
        c.change(next);
        EXPECT_TRUE(needsRepaint(base, next)) << c.what;
    }
    // The server inside a dot holds more than is drawn; a changed name alone must not cause a
    // repaint.
    WorldMapScene otherName = base;
    otherName.dots[0].server.nameEn = QStringLiteral("renamed");
    EXPECT_FALSE(needsRepaint(base, otherName)) << "a field the map does not draw";
}

}  // namespace
