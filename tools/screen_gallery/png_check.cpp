#include "png_check.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>

namespace marvu {

namespace {

// A page with real content has text, borders and fills; a blank frame has one or two colours.
constexpr int minimumDistinctColours = 8;

}  // namespace

std::optional<QString> checkRenderedPng(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("missing");
    const QImage image(path);
    if (image.isNull())
        return QStringLiteral("not a readable PNG");
    if (image.width() < 16 || image.height() < 16)
        return QStringLiteral("only %1x%2 pixels").arg(image.width()).arg(image.height());

    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < minimumDistinctColours; y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    if (colours.size() < minimumDistinctColours)
        return QStringLiteral("blank (%1 colours)").arg(colours.size());
    return std::nullopt;
}

}  // namespace marvu
