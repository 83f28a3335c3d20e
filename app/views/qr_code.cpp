/*
 * Keeps an encoded matrix of the text and paints it on demand, with an optional logo on top.
 * Setters ignore an unchanged value; text and level go through encode(), while the other settings
 * only schedule a repaint.
 */
#include "views/qr_code.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace marvu {

QrCode::QrCode(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    // Opaque painting obliges paint() to cover the whole item, which its first fill does even when
    // there is no code to draw.
    setOpaquePainting(true);
    setFillColor(Qt::white);
}

// Defined here, where QSvgRenderer is a complete type, as the unique_ptr member needs.
QrCode::~QrCode() = default;

void QrCode::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    encode();
    emit textChanged();
}

void QrCode::setLevel(Level level)
{
    if (level == m_level)
        return;
    m_level = level;
    encode();
    emit levelChanged();
    // The version property notifies through textChanged, and a new level can change the version.
    emit textChanged();
}

void QrCode::setQuietZone(int pixels)
{
    if (pixels == m_quietZone)
        return;
    m_quietZone = pixels;
    update();
    emit quietZoneChanged();
}

void QrCode::setLogoSource(const QString &source)
{
    if (source == m_logoSource)
        return;
    m_logoSource = source;
    m_logo.reset();
    if (!source.isEmpty()) {
        auto logo = std::make_unique<QSvgRenderer>(source);
        if (logo->isValid())
            m_logo = std::move(logo);
    }
    update();
    emit logoChanged();
}

void QrCode::setLogoSize(int pixels)
{
    if (pixels == m_logoSize)
        return;
    m_logoSize = pixels;
    update();
    emit logoChanged();
}

void QrCode::encode()
{
    // Cleared first, so empty text leaves no matrix and version 0. The cast needs Level and
    // QrErrorLevel to number their values alike.
    m_matrix.reset();
    if (!m_text.isEmpty())
        m_matrix = QrMatrix::encode(m_text.toUtf8(), static_cast<QrErrorLevel>(m_level));
    update();
}

void QrCode::paint(QPainter *painter)
{
    const int edge = int(std::min(width(), height()));
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (!m_matrix || edge <= 0)
        return;
    m_matrix->paintModules(*painter, edge, m_quietZone);
    if (!m_logo || m_logoSize <= 0)
        return;
    // A logo larger than the code is cut to its edge. With edge 200 and logo size 40 it starts at
    // (200 - 40) / 2 = 80 on both axes.
    const qreal side = std::min<qreal>(m_logoSize, edge);
    const QRectF area((edge - side) / 2, (edge - side) / 2, side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_logo->render(painter, area);
    painter->restore();
}

}  // namespace marvu
