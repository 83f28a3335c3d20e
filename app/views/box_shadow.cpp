#include "views/box_shadow.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace marvu {

namespace {

// One pass of a running-sum box blur over the alpha values of a row or a column.
void boxBlurLine(uchar *data, int count, int stride, int halfWidth, std::vector<int> &scratch)
{
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = data[i * stride];
    const int window = 2 * halfWidth + 1;
    int sum = 0;
    for (int i = -halfWidth; i <= halfWidth; ++i)
        sum += (i >= 0 && i < count) ? scratch[i] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = static_cast<uchar>(sum / window);
        const int leaving = i - halfWidth;
        const int entering = i + halfWidth + 1;
        sum -= (leaving >= 0 && leaving < count) ? scratch[leaving] : 0;
        sum += (entering < count) ? scratch[entering] : 0;
    }
}

// The shadow's picture, drawn in the parts of the item it shows in; it owns its texture.
class ShadowNode : public QSGGeometryNode {
public:
    ShadowNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        m_material.setFiltering(QSGTexture::Linear);
        // Blended throughout: the shadow is translucent everywhere.
        setMaterial(&m_material);
    }

    void setTexture(QSGTexture *texture)
    {
        m_texture.reset(texture);
        m_material.setTexture(texture);
        markDirty(DirtyMaterial);
    }

    void setParts(const std::vector<QRectF> &parts, const QSizeF &size)
    {
        m_geometry.allocate(int(parts.size()) * 6);
        QSGGeometry::TexturedPoint2D *vertex = m_geometry.vertexDataAsTexturedPoint2D();
        const auto put = [&](qreal x, qreal y) {
            (vertex++)->set(float(x), float(y), float(x / size.width()), float(y / size.height()));
        };
        for (const QRectF &part : parts) {
            put(part.left(), part.top());
            put(part.right(), part.top());
            put(part.left(), part.bottom());
            put(part.right(), part.top());
            put(part.right(), part.bottom());
            put(part.left(), part.bottom());
        }
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_texture;
};

}  // namespace

BoxShadow::BoxShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &BoxShadow::appearanceChanged, this, [this] {
        m_pictureDirty = true;
        m_partsDirty = true;
        update();
    });
    connect(this, &BoxShadow::coveredChanged, this, [this] {
        m_partsDirty = true;
        update();
    });
}

void BoxShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_pictureDirty = true;
        m_partsDirty = true;
        update();
    }
}

std::vector<QRectF> BoxShadow::drawnParts(const QSizeF &size, const QRectF &covered, qreal radius)
{
    const QRectF whole(QPointF(0, 0), size);
    // The card hides its straight middle bands, less the pixel at the edges it softens.
    std::vector<QRectF> hidden;
    if (!covered.isEmpty()) {
        const qreal inset = std::max<qreal>(radius, 1);
        for (const QRectF &band : {covered.adjusted(inset, 1, -inset, -1), covered.adjusted(1, inset, -1, -inset)}) {
            const QRectF inside = band.intersected(whole);
            if (!inside.isEmpty())
                hidden.push_back(inside);
        }
    }
    // A grid on every edge of the item and the hidden bands; the cells outside the bands are drawn.
    std::vector<qreal> xs{0, size.width()};
    std::vector<qreal> ys{0, size.height()};
    for (const QRectF &band : hidden) {
        xs.insert(xs.end(), {band.left(), band.right()});
        ys.insert(ys.end(), {band.top(), band.bottom()});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<QRectF> parts;
    for (size_t row = 0; row + 1 < ys.size(); ++row) {
        // Neighbouring drawn cells of a row go as one.
        std::optional<QRectF> run;
        for (size_t column = 0; column + 1 < xs.size(); ++column) {
            const QRectF cell(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            const bool isHidden = std::any_of(hidden.begin(), hidden.end(),
                                              [&cell](const QRectF &band) { return band.contains(cell); });
            if (isHidden) {
                if (run)
                    parts.push_back(*run);
                run.reset();
            } else {
                run = run ? run->united(cell) : cell;
            }
        }
        if (run)
            parts.push_back(*run);
    }
    return parts;
}

QSGNode *BoxShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<ShadowNode *>(oldNode);
    const QSize size = boundingRect().size().toSize();
    if (size.isEmpty() || m_color.alpha() == 0 || !window()) {
        delete node;
        m_pictureDirty = true;
        m_partsDirty = true;
        return nullptr;
    }
    if (!node) {
        node = new ShadowNode;
        m_pictureDirty = true;
        m_partsDirty = true;
    }
    if (m_pictureDirty) {
        node->setTexture(window()->createTextureFromImage(renderShadow(size)));
        m_pictureDirty = false;
    }
    if (m_partsDirty) {
        node->setParts(drawnParts(QSizeF(size), m_covered, m_radius), QSizeF(size));
        m_partsDirty = false;
    }
    return node;
}

QImage BoxShadow::renderShadow(const QSize &size) const
{
    // A shadow has no sharp edge: at half the resolution, stretched with linear filtering, it looks the
    // same and its blur and texture cost a quarter.
    const QSize pictureSize((size.width() + 1) / 2, (size.height() + 1) / 2);
    const qreal scaleX = qreal(pictureSize.width()) / size.width();
    const qreal scaleY = qreal(pictureSize.height()) / size.height();
    QImage mask(pictureSize, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.scale(scaleX, scaleY);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const qreal margin = 2 * m_blur;
        const QRectF shape = QRectF(QPointF(0, 0), size).adjusted(margin, margin, -margin, -margin);
        p.drawRoundedRect(shape, m_radius, m_radius);
    }

    // Three box passes approximate a Gaussian. A blur radius r has the sigma r / sqrt(3) + 0.5, and three
    // boxes of half-width h have the variance (4h^2 + 4h) / 4.
    const double sigma = m_blur * scaleX / std::sqrt(3.0) + 0.5;
    const int halfWidth = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mask.height(); ++y)
            boxBlurLine(mask.scanLine(y), mask.width(), 1, halfWidth, scratch);
        for (int x = 0; x < mask.width(); ++x)
            boxBlurLine(mask.bits() + x, mask.height(), mask.bytesPerLine(), halfWidth, scratch);
    }

    QImage shadow(pictureSize, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(m_color);
    QPainter p(&shadow);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPoint(0, 0), mask);
    return shadow;
}

}  // namespace marvu
