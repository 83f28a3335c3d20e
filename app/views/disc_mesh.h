#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSGGeometry>

namespace marvu {

// Filled circles and circle outlines as coloured triangles for the scene graph. Each edge fades to
// transparent across `fringe` units, which stands in for the multisampling the window does not have;
// a fringe of one pixel, in the units the mesh is drawn in, matches a painter's antialiasing.
class DiscMesh {
public:
    explicit DiscMesh(double fringe);

    void addDisc(QPointF centre, double radius, const QColor &color);
    // A circle of `radius` stroked `width` wide.
    void addRing(QPointF centre, double radius, double width, const QColor &color);

    // Replaces what `geometry` holds (coloured points, 32-bit indices, triangles) with this mesh.
    void copyInto(QSGGeometry &geometry) const;

private:
    struct Band {
        double radius;
        double alpha;  // of the shape's colour, 0 to 1
    };
    // Rings of vertices at the bands' radii, joined by quads; a first band of radius 0 is a fan.
    void addBands(QPointF centre, const QList<Band> &bands, const QColor &color);
    int segments(double radius) const;

    double m_fringe;
    QList<QSGGeometry::ColoredPoint2D> m_vertices;
    QList<quint32> m_indices;
};

}  // namespace marvu
