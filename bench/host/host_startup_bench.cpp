// Starts marvu on its home screen (a guest, the map drawn), marvu on the login screen of a first start
// (the introduction seen, nobody signed in, no secure store chosen yet) and the bare Qt Quick window in
// turn on the same X server and measures, for each: the time from process start until its first frame
// is on screen (by polling the screen), and the resident memory two seconds later. Prints the medians
// and the ratios to the bare window.

#include <QDir>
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

// What shows that a program's first real frame is on screen: a patch of the window (which opens at
// 10,10) and the colour it takes then. Before it, the X server's black shows there.
struct Probe {
    QRect patch;
    bool (*shows)(QRgb pixel);
};

// marvu on its home screen: the left end of the connect bar, in the brand's dark blue.
const Probe kConnectBar{QRect(100, 560, 16, 8), [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; }};
// marvu on the login screen: the sign-in button left of its label, in the brand's blue.
const Probe kSignInButton{QRect(470, 430, 16, 8), [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; }};
// The bare window's white page.
const Probe kBarePage{QRect(40, 40, 16, 16), [](QRgb pixel) { return qGray(pixel) > 200; }};

bool probeShows(const Probe &probe)
{
    const QRect &rect = probe.patch;
    const QImage patch =
        QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    for (int y = 0; y < patch.height(); ++y)
        for (int x = 0; x < patch.width(); ++x)
            if (!probe.shows(patch.pixel(x, y)))
                return false;
    return true;
}

// What a start finds in the data folder: the preferences file and whether a secure store was chosen.
struct Profile {
    const char *preferences;
    bool storeChosen;
};

// Has seen the introduction and browses as a guest, so marvu opens on the home screen.
const Profile kGuest{R"({"hasSeenOnboarding": true, "guest_opted": true})", true};
// Has seen the introduction and nothing else, so marvu opens on the login screen.
const Profile kFirstStart{R"({"hasSeenOnboarding": true})", false};

bool seedProfile(const QString &dataHome, const Profile &profile)
{
    const QString folder = dataHome + QStringLiteral("/marvu");
    if (!QDir().mkpath(folder + QStringLiteral("/secure")))
        return false;
    QFile preferences(folder + QStringLiteral("/preferences.json"));
    if (!preferences.open(QIODevice::WriteOnly) || preferences.write(profile.preferences) <= 0)
        return false;
    if (!profile.storeChosen)
        return true;
    QFile storeChoice(folder + QStringLiteral("/secure/secure-store.choice"));
    return storeChoice.open(QIODevice::WriteOnly) && storeChoice.write("file") > 0;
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

// One program started with one profile, until the probe shows.
struct Case {
    const char *name;
    QString program;
    Profile profile;
    const Probe *probe;
};

Sample measure(const Case &run)
{
    const QString &program = run.program;
    const Probe &probe = *run.probe;
    QTemporaryDir folder;
    if (!seedProfile(folder.filePath(QStringLiteral("data")), run.profile))
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MARVU_RUNTIME_DIR"), folder.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    // The window's start is measured, not the VPN session's: bench/native_vpn measures that.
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
    while (!probeShows(probe)) {
        if (clock.elapsed() > kTimeoutMs || process.state() != QProcess::Running)
            return sample;
    }
    sample.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QTest::qWait(kIdleMs);
    sample.residentKb = residentKb(process.processId());
    process.kill();
    process.waitForFinished(kTimeoutMs);
    // The next round must start from a black screen.
    if (!QTest::qWaitFor([&] { return !probeShows(probe); }, kTimeoutMs))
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
    if (qEnvironmentVariable("MARVU_NETNS_READY") != QLatin1String("1")) {
        std::fprintf(stderr, "host_startup_bench: run it through bench/host/run (a private network namespace): %s\n",
                     qPrintable(qEnvironmentVariable("MARVU_NETNS_UNAVAILABLE")));
        return 2;
    }
    QGuiApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "host_startup_bench: needs an X server (run bench/host/run)\n");
        return 2;
    }
    const std::vector<Case> cases = {
        {"marvu, home screen", QStringLiteral(MARVU_HOST), kGuest, &kConnectBar},
        {"marvu, login screen", QStringLiteral(MARVU_HOST), kFirstStart, &kSignInButton},
        {"bare Qt Quick window", QStringLiteral(BARE_QUICK_WINDOW), kGuest, &kBarePage},
    };
    const size_t bare = cases.size() - 1;
    std::vector<std::vector<double>> frames(cases.size());
    std::vector<std::vector<qint64>> memory(cases.size());
    for (const Case &run : cases)
        measure(run);  // warms the file cache and the shader cache for each
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Sample sample = measure(cases[i]);
            if (sample.firstFrameMs < 0 || sample.residentKb < 0) {
                std::fprintf(stderr, "host_startup_bench: %s showed no first frame\n", cases[i].name);
                return 1;
            }
            frames[i].push_back(sample.firstFrameMs);
            memory[i].push_back(sample.residentKb);
        }
    }
    std::printf("%-22s %18s %18s %14s %14s\n", "program", "first frame (ms)", "idle RSS (KiB)", "frame / bare",
                "RSS / bare");
    for (size_t i = 0; i < cases.size(); ++i)
        std::printf("%-22s %18.1f %18lld %14.2f %14.2f\n", cases[i].name, median(frames[i]),
                    static_cast<long long>(median(memory[i])), median(frames[i]) / median(frames[bare]),
                    double(median(memory[i])) / double(median(memory[bare])));
    std::printf("medians of %d rounds\n", kRounds);
    return 0;
}
