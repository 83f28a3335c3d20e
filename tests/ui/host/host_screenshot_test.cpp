#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kStartMs = 20000;
const QRect kWindowArea(10, 10, 1280, 720);

struct Coverage {
    double white = 0;
    double dark = 0;
};

Coverage coverageOf(const QImage &image)
{
    qint64 white = 0;
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(255, 255, 255))
                ++white;
            else if (qGray(pixel) < 96)
                ++dark;
        }
    }
    const double total = double(image.width()) * image.height();
    return {white / total, dark / total};
}

QImage grabWindowArea()
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, kWindowArea.x(), kWindowArea.y(), kWindowArea.width(), kWindowArea.height())
        .toImage();
}

TEST(HostWindowScreenshot, ShowsTheModulesRootView)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server; ctest runs it under xvfb-run";
    const Coverage before = coverageOf(grabWindowArea());
    ASSERT_LT(before.white, 0.01) << "the screen is not empty before the start";

    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MARVU_RUNTIME_DIR", folder.path());
    env.insert("XDG_DATA_HOME", folder.filePath("data"));
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(MARVU_HOST, {});
    ASSERT_TRUE(host.waitForStarted(kStartMs));

    // The root view is a white page with the product name on it.
    QImage screenshot;
    const bool shown = QTest::qWaitFor([&] {
        screenshot = grabWindowArea();
        const Coverage now = coverageOf(screenshot);
        return now.white > 0.5 && now.dark > 0.0005;
    }, kStartMs);
    screenshot.save(MARVU_SCREENSHOT);
    host.kill();
    host.waitForFinished(kStartMs);

    const Coverage seen = coverageOf(screenshot);
    EXPECT_TRUE(shown) << "white " << seen.white << ", dark " << seen.dark << "; screenshot in " MARVU_SCREENSHOT;
}

}  // namespace
