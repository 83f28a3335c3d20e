/*
 * Encodes bytes with libqrencode into a square grid of dark flags, stored row by row, and paints
 * that grid at a given pixel size. A new symbol comes from encode, since the constructor is
 * private. render prepares a white image and leaves the dark squares to paintModules, which can
 * equally draw on a caller's painter.
 */
#include "utils/qr_matrix.h"

#include <QPainter>

#include <algorithm>

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace marvu {
namespace {

QRecLevel toQrencode(QrErrorLevel level)
{
    switch (level) {
    case QrErrorLevel::low: return QR_ECLEVEL_L;
    case QrErrorLevel::medium: return QR_ECLEVEL_M;
    case QrErrorLevel::quartile: return QR_ECLEVEL_Q;
    case QrErrorLevel::high: return QR_ECLEVEL_H;
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return QR_ECLEVEL_L;
}

}  // namespace

QrMatrix::QrMatrix(int size, int version, std::vector<bool> dark) : m_size(size), m_version(version), m_dark(std::move(dark))
{
}

std::optional<QrMatrix> QrMatrix::encode(const QByteArray &text, QrErrorLevel level)
{
    // Version 0 lets the encoder pick the smallest version that fits.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.constData()), 0,
                          toQrencode(level)),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    std::vector<bool> dark(std::size_t(code->width) * std::size_t(code->width));
    // Each byte from the library packs several flags about one module; the lowest bit is the one
    // that says dark.
    for (std::size_t i = 0; i < dark.size(); ++i)
        dark[i] = (code->data[i] & 1) != 0;
    return QrMatrix(code->width, code->version, std::move(dark));
}

QImage QrMatrix::render(int edge, int quietZone) const
{
    QImage image(edge, edge, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintModules(painter, edge, quietZone);
    return image;
}

void QrMatrix::paintModules(QPainter &painter, int edge, int quietZone) const
{
    // Clamped so that a quiet zone wider than half the edge gives 0 instead of a negative width.
    // With edge 100, quiet zone 10 and 21 modules it is 80, and boundaries 0 to 3 fall at 10, 14,
    // 18 and 21, so modules are 4 or 3 pixels wide.
    const double inner = std::max(0, edge - 2 * quietZone);
    // Rounded boundaries: every module ends where its neighbour starts, with no seams.
    const auto boundary = [&](int index) { return quietZone + int(std::lround(inner * index / m_size)); };
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < m_size; ++row) {
        const int top = boundary(row);
        const int bottom = boundary(row + 1);
        for (int column = 0; column < m_size; ++column) {
            if (!isDark(row, column))
                continue;
            const int left = boundary(column);
            painter.fillRect(left, top, boundary(column + 1) - left, bottom - top, Qt::black);
        }
    }
}

}  // namespace marvu
