#include "fixtures/world_map/map_doubles.h"
#include "theme/app_palette.h"
#include "views/world_map_dot.h"
#include "views/world_map_geometry.h"
#include "views/world_map_scene.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;

namespace {

const AppPalette palette = AppPalette::light();

TEST(WorldMapDots, OneDotPerCountryWithAPositionCarryingItsBestNode)
{
    Server jpSlow = sampleNode("jp-slow", "jp-slow", "jp", "FREE", "yellow");
    Server jpBest = sampleNode("jp-best", "jp-best", "JP");
    Server nowhere = sampleNode("xx-1", "xx-1", "XX");
    Server noCode = sampleNode("blank", "blank", "");
    Server us = sampleNode("us-1", "us-1", "US", "FREE", "red");
    us.status = QStringLiteral("maintenance");
    const QList<WorldMapDot> dots = projectDots({jpSlow, nowhere, us, jpBest, noCode}, false, palette);
    ASSERT_EQ(dots.size(), 2);
    EXPECT_EQ(dots[0].server.id, "jp-best");
    EXPECT_EQ(dots[0].position, projectToMap(*latLngForCountry(QStringLiteral("JP"))));
    EXPECT_EQ(dots[0].color, palette.success);
    EXPECT_FALSE(dots[0].offline);
    EXPECT_EQ(dots[1].server.id, "us-1");
    EXPECT_EQ(dots[1].color, palette.danger);
    EXPECT_TRUE(dots[1].offline);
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
    const QList<Server> nodes{sampleNode("a", "a", "JP"), sampleNode("b", "b", "DE"), sampleNode("c", "c", "BR"),
                              sampleNode("d", "d", "US")};
    const QList<WorldMapDot> dots = projectDots(nodes, true, palette);
    const WorldMapScene base = sceneOf(dots);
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
        WorldMapScene next = base;
        c.change(next);
        EXPECT_TRUE(needsRepaint(base, next)) << c.what;
    }
    WorldMapScene otherName = base;
    otherName.dots[0].server.nameEn = QStringLiteral("renamed");
    EXPECT_FALSE(needsRepaint(base, otherName)) << "a field the map does not draw";
}

QColor pixel(const QImage &image, QPointF at)
{
    return image.pixelColor(at.toPoint());
}

// Edges are antialiased, so a pixel near one may be a little off.
testing::AssertionResult closeTo(const QColor &actual, const QColor &expected)
{
    const int tolerance = 8;
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

// Each dot look, painted at radius 10 in map units onto a grey page.
TEST(WorldMapScene, PaintsEveryDotLook)
{
    auto dotAt = [](const char *id, QPointF at, QColor color, bool offline, bool locked) {
        return WorldMapDot{sampleNode(id, id, "JP"), at, color, offline, locked};
    };
    WorldMapScene scene;
    scene.dots = {dotAt("plain", {50, 50}, palette.success, false, false),
                  dotAt("offline", {150, 50}, palette.warning, true, false),
                  dotAt("locked", {250, 50}, palette.danger, false, true),
                  dotAt("selected", {50, 150}, palette.success, false, false),
                  dotAt("connected", {150, 150}, palette.success, false, false)};
    scene.selectedId = QStringLiteral("selected");
    scene.connectedId = QStringLiteral("connected");
    scene.pin = QPointF(250, 150);
    const QColor page(128, 128, 128);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(page);
    QPainter painter(&image);
    paintWorldMapScene(painter, scene, 10, 1.0, QPointF(250, 150));
    painter.end();

    EXPECT_EQ(pixel(image, {50, 50}), palette.success);
    EXPECT_TRUE(closeTo(pixel(image, {61, 50}), QColor(Qt::white))) << "the ring, light theme";
    EXPECT_EQ(pixel(image, {65, 50}), page) << "no halo on a plain dot";
    EXPECT_TRUE(closeTo(pixel(image, {150 + 15, 50}), QColor(0xFF, 0xB3, 0x00))) << "offline ring at r + 5";
    EXPECT_TRUE(closeTo(pixel(image, {259, 41}), QColor(117, 117, 117))) << "lock badge: black at 54 % over white";
    EXPECT_NE(pixel(image, {50 + 14, 150}), page) << "selection halo to 1.5 r";
    EXPECT_EQ(pixel(image, {50 + 16, 150}), page);
    EXPECT_NE(pixel(image, {150 + 19, 150}), page) << "connection halo to 2 r at the pulse's peak";
    EXPECT_EQ(pixel(image, {250, 150}), QColor(0x4F, 0xC3, 0xF7)) << "the pin";
    EXPECT_NE(pixel(image, {250 + 21, 150}), page) << "pin halo to 2.2 r at the pulse's peak";
}

}  // namespace
