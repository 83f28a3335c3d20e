// The checkout's QR code on the UI thread: encoding a 600-character payment link and painting it
// at 220 px, as the item does on a new link, and painting alone, as it does on every repaint.

#include "views/qr_code.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QString paymentLink(int length)
{
    QString link = QStringLiteral("https://pay.example.com/gateway?");
    while (link.size() < length)
        link += QStringLiteral("k%1=v%1&").arg(link.size());
    return link.left(length);
}

void paintInto(marvu::QrCode &item, QImage &target)
{
    QPainter painter(&target);
    item.paint(&painter);
}

void encodeAndPaint(benchmark::State &state)
{
    const QString links[] = {paymentLink(600), paymentLink(599)};
    marvu::QrCode item;
    item.setWidth(220);
    item.setHeight(220);
    QImage target(220, 220, QImage::Format_RGB32);
    int next = 0;
    for (auto _ : state) {
        item.setText(links[next]);
        paintInto(item, target);
        next = 1 - next;
    }
    state.SetLabel("version " + std::to_string(item.version()));
}
BENCHMARK(encodeAndPaint)->Unit(benchmark::kMicrosecond);

void paintOnly(benchmark::State &state)
{
    marvu::QrCode item;
    item.setWidth(220);
    item.setHeight(220);
    item.setText(paymentLink(600));
    QImage target(220, 220, QImage::Format_RGB32);
    for (auto _ : state)
        paintInto(item, target);
}
BENCHMARK(paintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
