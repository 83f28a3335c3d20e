// Starts marvu and the bare Qt Quick window in turn on the same X server and measures, for each:
// the time from process start until its first frame is on screen (by polling the screen), and the
// resident memory two seconds later. Prints the medians and the ratios marvu / bare.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kIdleMs = 2000;
constexpr int kTimeoutMs = 20000;
// A patch of the page's background inside the window (which opens near the top left): the X server's
// black before the first frame, the light page after it, whichever page the program opens on.
const QRect kProbe(40, 40, 16, 16);

bool probeShowsThePage()
{
    const QImage patch = QGuiApplication::primaryScreen()->grabWindow(0, kProbe.x(), kProbe.y(), kProbe.width(),
                                                                      kProbe.height()).toImage();
    for (int y = 0; y < patch.height(); ++y)
        for (int x = 0; x < patch.width(); ++x)
            if (qGray(patch.pixel(x, y)) < 200)
                return false;
    return true;
}

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

struct Sample {
    double firstFrameMs = -1;
    qint64 residentKb = -1;
};

Sample measure(const QString &program)
{
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MARVU_RUNTIME_DIR"), folder.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    // This machine's own network stays as it is; bench/native_vpn measures the session in a namespace.
    env.insert(QStringLiteral("MARVU_FAKE_VPN"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    Sample sample;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(kTimeoutMs))
        return sample;
    while (!probeShowsThePage()) {
        if (clock.elapsed() > kTimeoutMs || process.state() != QProcess::Running)
            return sample;
    }
    sample.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QTest::qWait(kIdleMs);
    sample.residentKb = residentKb(process.processId());
    process.kill();
    process.waitForFinished(kTimeoutMs);
    // The next round must start from a black screen.
    if (!QTest::qWaitFor([] { return !probeShowsThePage(); }, kTimeoutMs))
        return {};
    return sample;
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "host_startup_bench: needs an X server (run bench/host/run)\n");
        return 2;
    }
    const QString programs[] = {QStringLiteral(MARVU_HOST), QStringLiteral(BARE_QUICK_WINDOW)};
    std::vector<double> frames[2];
    std::vector<qint64> memory[2];
    measure(programs[0]);  // warms the file cache and the shader cache for both
    measure(programs[1]);
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            const Sample sample = measure(programs[i]);
            if (sample.firstFrameMs < 0 || sample.residentKb < 0) {
                std::fprintf(stderr, "host_startup_bench: %s showed no first frame\n", qPrintable(programs[i]));
                return 1;
            }
            frames[i].push_back(sample.firstFrameMs);
            memory[i].push_back(sample.residentKb);
        }
    }
    const char *names[] = {"marvu", "bare Qt Quick window"};
    std::printf("%-22s %18s %18s\n", "program", "first frame (ms)", "idle RSS (KiB)");
    for (int i = 0; i < 2; ++i)
        std::printf("%-22s %18.1f %18lld\n", names[i], median(frames[i]), static_cast<long long>(median(memory[i])));
    std::printf("ratio marvu / bare: first frame %.2f, idle RSS %.2f (medians of %d rounds)\n",
                median(frames[0]) / median(frames[1]), double(median(memory[0])) / double(median(memory[1])), kRounds);
    return 0;
}
