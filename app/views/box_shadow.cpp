#include "views/box_shadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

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

}  // namespace

BoxShadow::BoxShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &BoxShadow::appearanceChanged, this, [this] {
        m_cache = QImage();
        update();
    });
}

void BoxShadow::paint(QPainter *painter)
{
    const QSize size = boundingRect().size().toSize();
    if (size.isEmpty() || m_color.alpha() == 0)
        return;
    if (m_cache.size() != size)
        m_cache = renderShadow(size);
    painter->drawImage(QPoint(0, 0), m_cache);
}

QImage BoxShadow::renderShadow(const QSize &size) const
{
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const qreal margin = 2 * m_blur;
        const QRectF shape = QRectF(QPointF(0, 0), size).adjusted(margin, margin, -margin, -margin);
        p.drawRoundedRect(shape, m_radius, m_radius);
    }

    // Three box passes approximate a Gaussian. A blur radius r has the sigma r / sqrt(3) + 0.5, and three
    // boxes of half-width h have the variance (4h^2 + 4h) / 4.
    const double sigma = m_blur / std::sqrt(3.0) + 0.5;
    const int halfWidth = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mask.height(); ++y)
            boxBlurLine(mask.scanLine(y), mask.width(), 1, halfWidth, scratch);
        for (int x = 0; x < mask.width(); ++x)
            boxBlurLine(mask.bits() + x, mask.height(), mask.bytesPerLine(), halfWidth, scratch);
    }

    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(m_color);
    QPainter p(&shadow);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPoint(0, 0), mask);
    return shadow;
}

}  // namespace marvu
