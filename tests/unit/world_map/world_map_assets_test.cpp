/*
 * Checks the two world map pictures against the geometry that places the dots. Each SVG is
 * rendered at one pixel per map unit, so a projected position can be used directly as a pixel
 * coordinate. Colours at chosen points then show whether land and sea are where the projection
 * expects them.
 */
#include "views/world_map_geometry.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

struct Theme {
    const char *source;
    QColor sea;
    QColor land;
};

// Both pictures in full: the map space exactly, sea in the map's background colour, and land where
// the dots go, including the shapes a one-path map would lose (Australia, Antarctica).
TEST(WorldMapAssets, EachPictureHasLandAtTheCountriesAndSeaAtTheCorner)
{
    const Theme themes[] = {
        {":/assets/maps/world_light.svg", QColor(0xC8, 0xDF, 0xF0), QColor(0xF3, 0xF1, 0xEA)},
        {":/assets/maps/world_dark.svg", QColor(0x0C, 0x11, 0x1D), QColor(0x1C, 0x25, 0x36)},
    };
    const char *landCountries[] = {"CN", "DE", "BR", "KZ", "AU"};
    for (const Theme &theme : themes) {
        QSvgRenderer svg{QString::fromLatin1(theme.source)};
        ASSERT_TRUE(svg.isValid()) << theme.source;
        EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, worldMapWidth, worldMapHeight)) << theme.source;
        QImage image(int(worldMapWidth), int(worldMapHeight), QImage::Format_ARGB32);
        // Magenta is in neither theme, so a spot the picture leaves unpainted matches neither land
        // nor sea.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 0), theme.sea) << theme.source;
        // x 1000 is longitude 0 and y 560 is about 10.8 degrees south.
        EXPECT_EQ(image.pixelColor(1000, 560), theme.sea) << theme.source << " Gulf of Guinea";
        for (const char *code : landCountries) {
            // The position is dereferenced unchecked, so a listed code must have one.
            const QPoint at = projectToMap(*latLngForCountry(QString::fromLatin1(code))).toPoint();
            EXPECT_EQ(image.pixelColor(at), theme.land) << theme.source << " " << code;
        }
        // y 990 is about 88 degrees south, close to the lower edge.
        EXPECT_EQ(image.pixelColor(1000, 990), theme.land) << theme.source << " Antarctica";
    }
}

}  // namespace
