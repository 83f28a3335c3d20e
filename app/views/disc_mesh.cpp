/*
 * Collects circles as vertices and triangle indices, to be copied into a scene-graph geometry in
 * one go. addDisc and addRing describe a shape as bands, each a radius with an opacity, and
 * addBands turns them into triangles whose vertex colours blend between bands. The fading fringe
 * is centred on the nominal edge, half inside and half outside.
 */
#include "views/disc_mesh.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace marvu {
namespace {

// Straight sides stray at most this far inside the true circle, in fringes (about pixels).
constexpr double chordError = 0.1;
constexpr int minimumSegments = 12;
constexpr int maximumSegments = 128;

// The vertex colour material blends premultiplied colours.
QSGGeometry::ColoredPoint2D point(QPointF at, const QColor &color, double alpha)
{
    // Half-opaque pure red has a = 0.5, which stores 128 for both red and alpha.
    const double a = color.alphaF() * std::clamp(alpha, 0.0, 1.0);
    const auto channel = [a](double value) { return uchar(qRound(value * a * 255)); };
    QSGGeometry::ColoredPoint2D vertex;
    vertex.set(float(at.x()), float(at.y()), channel(color.redF()), channel(color.greenF()), channel(color.blueF()),
               uchar(qRound(a * 255)));
    return vertex;
}

}  // namespace

DiscMesh::DiscMesh(double fringe) : m_fringe(fringe) {}

// A radius of 10 fringes needs pi / acos(0.99), about 22.2, so 23 segments.
int DiscMesh::segments(double radius) const
{
    const double inFringes = radius / m_fringe;
    // For tiny circles the acos argument below would drop to zero or less, and past -1 it has no
    // result.
    if (inFringes <= chordError)
        return minimumSegments;
    const int needed = int(std::ceil(M_PI / std::acos(1 - chordError / inFringes)));
    return std::clamp(needed, minimumSegments, maximumSegments);
}

void DiscMesh::addDisc(QPointF centre, double radius, const QColor &color)
{
    const double half = m_fringe / 2;
    // A disc thinner than its fringe covers its pixels only partly.
    const double cover = std::min(1.0, radius / half);
    // With a fringe of 1, radius 5 is solid up to 4.5 and gone at 5.5; radius 0.25 peaks at half
    // opacity.
    addBands(centre, {{0, cover}, {std::max(0.0, radius - half), cover}, {radius + half, 0}}, color);
}

void DiscMesh::addRing(QPointF centre, double radius, double width, const QColor &color)
{
    const double half = m_fringe / 2;
    const double inner = radius - width / 2;
    const double outer = radius + width / 2;
    // In a line thinner than the fringe the two solid edges would cross, so one peak at the radius
    // replaces them, dimmed by width: 0.5 wide with a fringe of 1 gives 0.5.
    if (width <= m_fringe) {
        const double cover = width / m_fringe;
        addBands(centre, {{std::max(0.0, inner - half), 0}, {radius, cover}, {outer + half, 0}}, color);
        return;
    }
    // Radius 10, width 4 and fringe 1 give bands at 7.5, 8.5, 11.5 and 12.5.
    addBands(centre, {{std::max(0.0, inner - half), 0}, {inner + half, 1}, {outer - half, 1}, {outer + half, 0}}, color);
}

void DiscMesh::addBands(QPointF centre, const QList<Band> &bands, const QColor &color)
{
    // The outermost band sets the count for all rings, so their vertices pair up one to one.
    const int count = segments(bands.last().radius);
    const auto first = quint32(m_vertices.size());
    const bool fan = bands.first().radius <= 0;
    if (fan)
        m_vertices.append(point(centre, color, bands.first().alpha));
    // Indices count from the vertices already stored, which lets several shapes share one mesh.
    const quint32 ringsStart = quint32(m_vertices.size());
    for (qsizetype band = fan ? 1 : 0; band < bands.size(); ++band) {
        for (int step = 0; step < count; ++step) {
            const double angle = 2 * M_PI * step / count;
            const QPointF at = centre + bands[band].radius * QPointF(std::cos(angle), std::sin(angle));
            m_vertices.append(point(at, color, bands[band].alpha));
        }
    }
    // The modulo joins the last segment back to vertex 0 of its ring.
    const auto ringVertex = [&](qsizetype ring, int step) { return ringsStart + quint32(ring * count + step % count); };
    const qsizetype rings = (quint32(m_vertices.size()) - ringsStart) / quint32(count);
    for (int step = 0; step < count; ++step) {
        if (fan)
            m_indices.append({first, ringVertex(0, step), ringVertex(0, step + 1)});
        for (qsizetype ring = 0; ring + 1 < rings; ++ring) {
            const quint32 a = ringVertex(ring, step);
            const quint32 b = ringVertex(ring, step + 1);
            const quint32 c = ringVertex(ring + 1, step);
            const quint32 d = ringVertex(ring + 1, step + 1);
            m_indices.append({a, c, b, b, c, d});
        }
    }
}

void DiscMesh::copyInto(QSGGeometry &geometry) const
{
    // The geometry must have been created with coloured-point attributes and 32-bit indices, since
    // allocate changes only the sizes.
    geometry.allocate(int(m_vertices.size()), int(m_indices.size()));
    std::copy(m_vertices.cbegin(), m_vertices.cend(), geometry.vertexDataAsColoredPoint2D());
    std::copy(m_indices.cbegin(), m_indices.cend(), geometry.indexDataAsUInt());
    geometry.setDrawingMode(QSGGeometry::DrawTriangles);
}

}  // namespace marvu
