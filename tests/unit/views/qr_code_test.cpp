/*
 * Checks the painted QR code by reading it back with a barcode decoder. scan lets an item paint
 * into an image, decodes that image and returns the bytes, the error correction level and the
 * version; the tests compare these with the text they gave. The macro has to stand before the
 * decoder's header, because it changes the interface declared there.
 */
#define ZX_USE_UTF8
#include "views/qr_code.h"

#include <QImage>
#include <QPainter>

#include <ReadBarcode.h>

#include <gtest/gtest.h>

#include <string>

using namespace marvu;

namespace {

// What a phone's camera would read from the item as it paints itself at `edge` pixels.
struct Scan {
    std::string bytes;
    std::string level;
    int version = 0;
    QImage image;
};

Scan scan(const QString &text, int edge)
{
    QrCode item;
    item.setWidth(edge);
    item.setHeight(edge);
    item.setText(text);
    Scan result;
    result.version = item.version();
    result.image = QImage(edge, edge, QImage::Format_Grayscale8);
    // The grey ground shows up pixels the item did not paint, which would otherwise pass as white.
    result.image.fill(Qt::gray);
    QPainter painter(&result.image);
    item.paint(&painter);
    // Painting has to be finished before the decoder reads the pixels.
    painter.end();
    // The view borrows the pixels from result.image and takes the row length from it, because
    // QImage may pad rows.
    const ZXing::ImageView view(result.image.constBits(), edge, edge, ZXing::ImageFormat::Lum,
                                int(result.image.bytesPerLine()));
    const ZXing::Result decoded = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    // When nothing decodes, bytes and level stay empty, which the test for blank codes relies on.
    if (decoded.isValid()) {
        result.bytes.assign(decoded.bytes().begin(), decoded.bytes().end());
        result.level = decoded.ecLevel();
    }
    return result;
}

TEST(QrCode, ThePaintedCodeDecodesToTheLinkByteForByteAtLevelL)
{
    const QString link = QStringLiteral("https://pay.example.com/qr/o-1?amount=29.90&sign=ab%2Fcd&name=月卡");
    const Scan read = scan(link, 220);
    // The link ends in two Chinese characters, so the comparison is made on UTF-8 bytes.
    EXPECT_EQ(read.bytes, link.toUtf8().toStdString());
    EXPECT_EQ(read.level, "L");
    // The quiet zone inside the square stays white.
    for (int i = 0; i < 220; ++i) {
        // Rows and columns are 0 to 219, so 214 lies as far from the bottom edge as 5 does from
        // the top.
        EXPECT_EQ(qGray(read.image.pixel(i, 5)), 255) << i;
        EXPECT_EQ(qGray(read.image.pixel(5, i)), 255) << i;
        EXPECT_EQ(qGray(read.image.pixel(i, 214)), 255) << i;
    }
}

TEST(QrCode, ALongerLinkGivesADenserCodeOfTheSameEdge)
{
    const QString shortLink = QStringLiteral("http://127.0.0.1:8080/demo/pay/o-1");
    QString longLink = QStringLiteral("https://pay.example.com/gateway?");
    // Each round appends the current length twice: at 32 characters it adds "k32=v32&", which
    // makes 40. It ends at 600 or slightly above.
    while (longLink.size() < 600)
        longLink += QStringLiteral("k%1=v%1&").arg(longLink.size());
    const Scan small = scan(shortLink, 220);
    const Scan dense = scan(longLink, 220);
    EXPECT_EQ(small.bytes, shortLink.toStdString());
    EXPECT_EQ(dense.bytes, longLink.toStdString());
    EXPECT_GT(dense.version, small.version);
    EXPECT_EQ(dense.image.size(), small.image.size());
}

TEST(QrCode, NoTextOrTooMuchPaintsOnlyWhite)
{
    // 8000 bytes exceed what the largest QR code can hold, so this text must end like the empty
    // one: version 0 and a white square.
    for (const QString &text : {QString(), QString(8000, QLatin1Char('x'))}) {
        const Scan read = scan(text, 120);
        EXPECT_EQ(read.version, 0);
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_EQ(qGray(read.image.pixel(60, 60)), 255);
    }
}

}  // namespace
