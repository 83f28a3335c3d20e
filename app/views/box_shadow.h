#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace marvu {

// A soft shadow of a rounded rectangle, blurred on the CPU so it looks the same on every scene-graph
// backend (no shader effects). The shadowed shape is the item's rectangle shrunk by twice `blur` on
// each side, room for the blur to fade out; place the item that far outside the card it shadows.
// The blurred picture is made once for a size and look; each frame only draws it. Where the opaque
// card over it hides the shadow (`covered`: the card's rectangle in this item, its corners of
// `radius`), the shadow is not drawn at all: without a GPU every pixel drawn costs each frame.
class BoxShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal blur MEMBER m_blur NOTIFY appearanceChanged)
    Q_PROPERTY(QRectF covered MEMBER m_covered NOTIFY coveredChanged)

public:
    explicit BoxShadow(QQuickItem *parent = nullptr);

    // The blurred shadow for an item of `size` pixels, at half that resolution.
    QImage renderShadow(const QSize &size) const;
    // The parts of a `size` item the shadow is drawn in: all of it less what an opaque rounded
    // rectangle at `covered` with corners of `radius` hides (less one pixel at its edges, which it
    // draws softened).
    static std::vector<QRectF> drawnParts(const QSizeF &size, const QRectF &covered, qreal radius);

signals:
    void appearanceChanged();
    void coveredChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color;
    qreal m_radius = 0;
    qreal m_blur = 0;
    QRectF m_covered;
    bool m_pictureDirty = true;
    bool m_partsDirty = true;
};

}  // namespace marvu
