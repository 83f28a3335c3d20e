/*
 * Checks the arithmetic between places, map units and view pixels. projectToMap turns a latitude
 * and longitude into a point on a map of 2000 by 1000 units, and a WorldMapView, a scale with an
 * offset, carries that point to the view and back. The start, zoom and pan functions return new
 * views, held to scale limits and to full coverage of the view.
 */
#include "views/world_map_geometry.h"

#include <gtest/gtest.h>

using namespace marvu;

namespace {

TEST(WorldMapGeometry, ProjectsEquirectangularOntoTheMapSpace)
{
    struct Case {
        LatLng place;
        QPointF expected;
    };
    // x is (longitude + 180) / 360 * 2000 and y is (90 - latitude) / 180 * 1000, so y grows
    // southwards. In the last row 296.4074 / 360 * 2000 gives 1646.708.
    const Case cases[] = {
        {{0, 0}, {1000, 500}},
        {{90, -180}, {0, 0}},
        {{-90, 180}, {2000, 1000}},
        {{39.9042, 116.4074}, {1646.708, 278.310}},
    };
    for (const Case &c : cases) {
        const QPointF at = projectToMap(c.place);
        // The expected values are rounded to three decimals, hence the wide tolerance.
        EXPECT_NEAR(at.x(), c.expected.x(), 0.01) << c.place.latitude << "," << c.place.longitude;
        EXPECT_NEAR(at.y(), c.expected.y(), 0.01) << c.place.latitude << "," << c.place.longitude;
    }
}

TEST(WorldMapGeometry, PreviewIsThreeCardsWideAroundTheCentre)
{
    const QSizeF card(400, 240);
    const WorldMapView view = previewView(card, QPointF(1646.7, 278.3));
    // Three cards of 400 are 1200 pixels for 2000 map units, so the scale is 0.6.
    EXPECT_DOUBLE_EQ(view.scale, 0.6);
    const QPointF centre = view.toView(QPointF(1646.7, 278.3));
    EXPECT_NEAR(centre.x(), 200, 1e-9);
    EXPECT_NEAR(centre.y(), 120, 1e-9);
    // A tap at card point p is taken at p / s in the map layer.
    EXPECT_NEAR(view.toMap(QPointF(230, 120)).x(), 1646.7 + 30 / 0.6, 1e-9);
}

// The map always covers the view: no gap on any side, whatever the centre, size or gesture.
void expectCovers(const WorldMapView &view, QSizeF size, const char *what)
{
    // The offset is where the map's top left corner lands in the view; a positive one would open a
    // gap at the left or top.
    EXPECT_LE(view.offset.x(), 0) << what;
    EXPECT_LE(view.offset.y(), 0) << what;
    // The small allowance absorbs rounding when the map's edge meets the view's edge exactly.
    EXPECT_GE(view.offset.x() + worldMapWidth * view.scale, size.width() - 1e-9) << what;
    EXPECT_GE(view.offset.y() + worldMapHeight * view.scale, size.height() - 1e-9) << what;
    EXPECT_GE(view.scale, minimumMapScale(size) - 1e-12) << what;
    EXPECT_LE(view.scale, worldMapMaximumScale) << what;
}

TEST(WorldMapGeometry, LimitsKeepTheMapCoveringTheView)
{
    // The larger ratio wins, since both directions must be covered: 800 / 2000 is 0.4, 600 / 1000
    // is 0.6. In the next line the width decides with 0.64.
    EXPECT_DOUBLE_EQ(minimumMapScale(QSizeF(800, 600)), 0.6);
    EXPECT_DOUBLE_EQ(minimumMapScale(QSizeF(1280, 400)), 0.64);

    const QSizeF sizes[] = {{800, 600}, {1280, 720}, {390, 844}};
    // Corners and points near the edges, where plain centring would pull the map away from a side.
    const QPointF centres[] = {{0, 0}, {2000, 1000}, {1583, 389}, {1999, 1}};
    for (const QSizeF size : sizes) {
        for (const QPointF centre : centres) {
            const WorldMapView start = interactiveStartView(size, centre);
            expectCovers(start, size, "start view");
            EXPECT_DOUBLE_EQ(start.scale, 1.8 * minimumMapScale(size));
            expectCovers(zoomMapView(start, size, QPointF(0, 0), 0.01), size, "zoomed out at a corner");
            // Half of the start scale is 0.9 times the minimum, so this gentle zoom runs into the
            // lower limit too.
            expectCovers(zoomMapView(start, size, QPointF(size.width(), size.height()), 0.5), size, "zoomed out");
            expectCovers(zoomMapView(start, size, QPointF(10, 10), 1000), size, "zoomed in");
            // 5000 pixels is more than the map's width at the start scale in all three sizes, so
            // the pan has to be cut at the edge.
            expectCovers(panMapView(start, size, QPointF(5000, 5000)), size, "panned right and down");
            expectCovers(panMapView(start, size, QPointF(-5000, -5000)), size, "panned left and up");
        }
    }
}

TEST(WorldMapGeometry, StartViewCentresThePinWhereTheEdgesAllow)
{
    const QSizeF size(800, 600);
    // The map's middle is far from the edges, so the coverage rule does not shift the view.
    const WorldMapView view = interactiveStartView(size, QPointF(1000, 500));
    const QPointF centre = view.toView(QPointF(1000, 500));
    EXPECT_NEAR(centre.x(), 400, 1e-9);
    EXPECT_NEAR(centre.y(), 300, 1e-9);
}

TEST(WorldMapGeometry, ZoomKeepsThePointUnderTheAnchor)
{
    const QSizeF size(800, 600);
    const WorldMapView start = interactiveStartView(size, QPointF(1000, 500));
    // The anchor is off the view's centre, so a zoom about the centre would fail here.
    const QPointF anchor(300, 250);
    const QPointF before = start.toMap(anchor);
    const WorldMapView zoomed = zoomMapView(start, size, anchor, 2);
    EXPECT_DOUBLE_EQ(zoomed.scale, start.scale * 2);
    EXPECT_NEAR(zoomed.toMap(anchor).x(), before.x(), 1e-9);
    EXPECT_NEAR(zoomed.toMap(anchor).y(), before.y(), 1e-9);
    // A huge factor stops at the maximum scale instead of being refused.
    EXPECT_DOUBLE_EQ(zoomMapView(zoomed, size, anchor, 1e6).scale, worldMapMaximumScale);
}

}  // namespace
