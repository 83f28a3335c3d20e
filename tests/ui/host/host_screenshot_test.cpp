/*
 * Starts the host program on an X server and judges by screen pixels alone whether its root view
 * came up. The screen is measured once before the start, so page colour already there cannot pass
 * for the host's, then grabbed repeatedly until enough page and dark pixels show. The last grab is
 * saved and the process killed before the verdict, so a failed wait leaves a picture too.
 */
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

// The light theme's page background: without a session bus the desktop states no preference.
const QRgb kPageBackground = qRgb(0xF5, 0xF7, 0xFA);

struct Coverage {
    double page = 0;
    double dark = 0;
};

// Shares run from 0 to 1. The page colour must match exactly and dark means a grey value below 96;
// other pixels count for neither. An empty grab divides 0 by 0.0, and the NaN passes no
// comparison.
Coverage coverageOf(const QImage &image)
{
    qint64 page = 0;
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == kPageBackground)
                ++page;
            else if (qGray(pixel) < 96)
                ++dark;
        }
    }
    const double total = double(image.width()) * image.height();
    return {page / total, dark / total};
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
    ASSERT_LT(before.page, 0.01) << "the screen shows the page colour before the start";

    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MARVU_RUNTIME_DIR", folder.path());
    env.insert("XDG_DATA_HOME", folder.filePath("data"));
    // Neither the desktop's dark setting nor its keychain may reach the run.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    QProcess host;
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(MARVU_HOST, {});
    ASSERT_TRUE(host.waitForStarted(kStartMs));

    // The root view is the page background with the product name on it.
    QImage screenshot;
    // Of the 921600 pixels in the area, more than 460800 must be page colour and at least 461
    // dark, so a page without its text does not pass.
    const bool shown = QTest::qWaitFor([&] {
        screenshot = grabWindowArea();
        const Coverage now = coverageOf(screenshot);
        return now.page > 0.5 && now.dark > 0.0005;
    }, kStartMs);
    screenshot.save(MARVU_SCREENSHOT);
    host.kill();
    host.waitForFinished(kStartMs);

    const Coverage seen = coverageOf(screenshot);
    EXPECT_TRUE(shown) << "page " << seen.page << ", dark " << seen.dark << "; screenshot in " MARVU_SCREENSHOT;
}

}  // namespace
