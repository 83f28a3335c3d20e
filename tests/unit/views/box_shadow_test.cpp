/*
 * Checks which parts of a shadow are still drawn when a card covers some of it. For the covered
 * case the tests look at total area, overlap and sample points instead of exact rectangles, so the
 * shadow may be cut up differently without failing them.
 */
#include "views/box_shadow.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace marvu;

namespace {

double area(const std::vector<QRectF> &parts)
{
    return std::accumulate(parts.begin(), parts.end(), 0.0,
                           [](double sum, const QRectF &part) { return sum + part.width() * part.height(); });
}

// Parts that merely touch do not count, as QRectF::intersects() needs a shared area. Overlapping
// parts would be counted twice by area().
bool overlap(const std::vector<QRectF> &parts)
{
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (parts[i].intersects(parts[j]))
                return true;
    return false;
}

TEST(BoxShadow, WithNothingOverItTheWholeShadowIsDrawn)
{
    const auto parts = BoxShadow::drawnParts(QSizeF(148, 124), QRectF(), 16);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts.front(), QRectF(0, 0, 148, 124));
}

TEST(BoxShadow, UnderTheCardOnlyItsCornersAndSoftenedEdgesAreDrawn)
{
    // The home card's shadow: 24 of blur on each side, the card 3 above the shadowed shape.
    const QSizeF size(148, 124);
    const QRectF card(24, 21, 100, 76);
    const auto parts = BoxShadow::drawnParts(size, card, 16);
    EXPECT_FALSE(overlap(parts));
    // Hidden: the card less its four corner squares and the pixel along its straight edges.
    const double hidden = (100 - 2) * (76 - 2) - 4 * (16 - 1) * (16 - 1);
    // With these numbers 98 * 74 - 4 * 225 = 6352 is hidden, which leaves 12000 of 18352.
    EXPECT_DOUBLE_EQ(area(parts), size.width() * size.height() - hidden);
    // (30, 25) lies in a corner square; (24.5, 60) and (74, 96.5) lie in the one-pixel edge.
    for (const QPointF &drawn : {QPointF(1, 1), QPointF(30, 25), QPointF(24.5, 60), QPointF(74, 96.5), QPointF(140, 60)})
        EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const QRectF &part) { return part.contains(drawn); }))
            << drawn.x() << "," << drawn.y();
    for (const QPointF &hiddenAt : {QPointF(74, 59), QPointF(26, 59), QPointF(74, 23)})
        EXPECT_FALSE(std::any_of(parts.begin(), parts.end(), [&](const QRectF &part) { return part.contains(hiddenAt); }))
            << hiddenAt.x() << "," << hiddenAt.y();
}

}  // namespace
