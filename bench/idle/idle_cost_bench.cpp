// The client's cost while nobody touches it, in a real window under Xvfb (Mesa's software GL, as on a
// machine without a GPU): CPU of the marvu process (all its threads, as a share of one core) and the
// frames its window draws a second, on Home before and after connecting, on the Me tab (nothing
// moves there), covered by another window that holds the keyboard, and minimised. Frames are counted
// from Qt Quick's own per-frame log line (qt.scenegraph.time.renderloop), CPU from the scheduler's
// per-thread counts.
// marvu runs with the driven module (sign-in and connect through its notifiers), the demo backend and
// the stand-in engines, in the private network namespace bench/idle/run makes. It starts as a user
// who has seen the introduction and chosen a store, so sign-in leads to Home; the display has no
// window manager, so the bench makes the window the active one and minimises it itself, as one does,
// and checks each scene stands as named (on screen, and in the lifecycle marvu's screens see:
// inactive when covered, paused when minimised) before it measures.

#include "driven_marvu.h"
#include "fixtures/demo_backend/demo_backend_process.h"
#include "x_desk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace marvu {
namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 3;
constexpr int kSettleMs = 3000;
constexpr int kMeasureMs = 6000;

// Where the host puts its window (runner/host_window.h), and the spots the scenes are told apart by.
const QRect kWindow(10, 10, 1280, 720);
const QPoint kHomeTab(kWindow.x() + kWindow.width() / 6, kWindow.bottom() - 30);
const QPoint kMeTab(kWindow.x() + kWindow.width() * 5 / 6, kWindow.bottom() - 30);

// A returning user's data folder: the introduction seen and the file store chosen.
void seedProfile(const QString &dataHome)
{
    const QString folder = dataHome + QStringLiteral("/marvu");
    QFile preferences(folder + QStringLiteral("/preferences.json"));
    QFile storeChoice(folder + QStringLiteral("/secure/secure-store.choice"));
    if (!QDir().mkpath(folder + QStringLiteral("/secure")) || !preferences.open(QIODevice::WriteOnly) ||
        preferences.write(R"({"hasSeenOnboarding": true})") <= 0 || !storeChoice.open(QIODevice::WriteOnly) ||
        storeChoice.write("file") <= 0)
        throw std::runtime_error("cannot seed the data folder");
}

// A picture of one colour (32 bits a pixel).
bool plain(const QByteArray &pixels)
{
    for (qsizetype at = 4; at + 4 <= pixels.size(); at += 4)
        if (pixels.mid(at, 3) != pixels.first(3))
            return false;
    return true;
}

// Waits until `done` holds, or fails naming what did not happen.
void waitFor(const std::function<bool()> &done, const char *what)
{
    const QDeadlineTimer deadline(20s);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("timed out: ") + what);
        QThread::msleep(50);
    }
}

// CPU time of a process's threads, in seconds, from the scheduler's nanosecond counts: /proc/<pid>/stat
// counts in clock ticks of 10 ms, too coarse for a still scene (one tick in a round is 0.17 %). A
// thread that ends between two readings takes its time with it; an idle client starts and ends none.
double cpuSeconds(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        throw std::runtime_error("no /proc tasks for process " + std::to_string(pid));
    double nanoseconds = 0;
    for (const QString &thread : threads) {
        QFile schedstat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return nanoseconds / 1e9;
}

// The X server's process, for its share of the drawing: the Xvfb that serves our display (xvfb-run
// starts it beside us; other X servers may run on the machine).
std::optional<qint64> xServerPid()
{
    const QByteArray display = qgetenv("DISPLAY");
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Xvfb" ||
            !commandLine.open(QIODevice::ReadOnly))
            continue;
        if (commandLine.readAll().split('\0').contains(display))
            return pid;
    }
    return std::nullopt;
}

struct Sample {
    double cpuPercent = 0;
    double framesPerSecond = 0;
    double xServerPercent = 0;
};

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

class IdleRun {
public:
    IdleRun()
    {
        m_backend.start(60000);
        seedProfile(m_folder.filePath(QStringLiteral("data")));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
        // A window on the display, drawn by the default (OpenGL) scene graph as on a desktop.
        extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        extra.insert(QStringLiteral("QT_QUICK_BACKEND"), QString());
        m_host.emplace(test::DrivenMarvu::Settings{MARVU_CONNECT_HOST, m_folder.path(), m_backend.clientEnvironment(), extra});
        m_host->start(60s);
        if (m_host->command(QStringLiteral("login demo demo-pass"), 120s) != QStringLiteral("ok"))
            throw std::runtime_error("no sign-in:\n" + m_host->log().toStdString());
        m_node = m_host->command(QStringLiteral("nodes"), 120s)
                     .value_or(QString())
                     .section(QLatin1Char(','), 0, 0)
                     .section(QLatin1Char('='), 0, 0);
        if (m_node.isEmpty())
            throw std::runtime_error("no node to connect to");
        const QDeadlineTimer deadline(60s);
        while (!(m_window = m_desk.windowAt(kWindow.center()))) {
            if (deadline.hasExpired())
                throw std::runtime_error("marvu shows no window");
            QThread::msleep(100);
        }
        m_xServer = xServerPid();
    }

    ~IdleRun() { m_host->stop(30s); }

    void connect()
    {
        m_host->command(QStringLiteral("connect ") + m_node, 30s);
        const auto state = m_host->waitForState(
            [](const test::DrivenState &next) { return next.status == QLatin1String("connected") || next.status == QLatin1String("error"); },
            120s);
        if (!state || state->status != QLatin1String("connected"))
            throw std::runtime_error("no connect: " + (state ? state->error.toStdString() : std::string("no answer")));
    }

    // The lifecycle marvu's screens see now: resumed, inactive, hidden, paused or detached.
    QString lifecycle() { return m_host->command(QStringLiteral("lifecycle"), 10s).value_or(QString()); }

    bench::XDesk &desk() { return m_desk; }
    unsigned long window() const { return *m_window; }

    // Lets the scene settle, then measures it for a while.
    Sample measure()
    {
        QThread::msleep(kSettleMs);
        const qint64 pid = m_host->processId();
        if (pid <= 0)
            throw std::runtime_error("marvu ended:\n" + m_host->log().toStdString());
        const qsizetype logBefore = logSize();
        const double cpuBefore = cpuSeconds(pid);
        const double xBefore = m_xServer ? cpuSeconds(*m_xServer) : 0;
        QElapsedTimer clock;
        clock.start();
        QThread::msleep(kMeasureMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        Sample sample;
        sample.cpuPercent = 100 * (cpuSeconds(pid) - cpuBefore) / seconds;
        sample.xServerPercent = m_xServer ? 100 * (cpuSeconds(*m_xServer) - xBefore) / seconds : 0;
        sample.framesPerSecond = double(framesSince(logBefore)) / seconds;
        return sample;
    }

private:
    qsizetype logSize() const { return m_host->log().toUtf8().size(); }
    int framesSince(qsizetype offset) const
    {
        return int(m_host->log().toUtf8().mid(offset).count("frame rendered"));
    }

    QTemporaryDir m_folder;
    test::DemoBackendProcess m_backend{MARVU_DEMO_BACKEND, m_folder.filePath(QStringLiteral("backend.log"))};
    std::optional<test::DrivenMarvu> m_host;
    QString m_node;
    bench::XDesk m_desk;
    std::optional<unsigned long> m_window;
    std::optional<qint64> m_xServer;
};

int run()
{
    const QString loadBefore = loadAverage();
    IdleRun marvu;
    bench::XDesk &desk = marvu.desk();
    const unsigned long window = marvu.window();
    const auto activate = [&] {
        desk.focus(window);
        waitFor([&] { return desk.hasFocus(window); }, "the window takes the keyboard");
    };
    activate();

    // The tab bar's Me button looks otherwise once its tab is the one on show. Until the shell is
    // there (the gate's progress page), that spot is one plain colour.
    const QRect meButton(kMeTab - QPoint(40, 20), QSize(80, 40));
    waitFor([&] { return !plain(desk.pixels(meButton)); }, "the tab bar shows");
    QThread::msleep(kSettleMs);
    const QByteArray meUnselected = desk.pixels(meButton);
    const auto showTab = [&](QPoint tab, const char *what, bool selected) {
        desk.click(tab);
        waitFor([&] { return (desk.pixels(meButton) != meUnselected) == selected; }, what);
    };

    struct Scene {
        const char *name;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const auto none = [] {};
    const std::vector<Scene> connected = {
        {"Home, connected", none, none},
        {"Me tab, connected", [&] { showTab(kMeTab, "the Me tab shows", true); },
         [&] { showTab(kHomeTab, "Home shows again", false); }},
        {"covered, connected",
         [&] {
             desk.cover(kWindow.adjusted(-5, -5, 5, 5));
             waitFor([&] { return !desk.hasFocus(window); }, "the covering window takes the keyboard");
             waitFor([&] { return marvu.lifecycle() == QLatin1String("inactive"); }, "marvu is inactive");
         },
         [&] { desk.uncover(); activate(); }},
        {"minimised, connected",
         [&] {
             desk.minimise(window);
             waitFor([&] { return marvu.lifecycle() == QLatin1String("paused"); }, "marvu pauses");
         },
         [&] { desk.restore(window); activate(); }},
    };

    std::map<std::string, std::vector<Sample>> samples;
    std::vector<std::string> order{"Home, not connected"};
    for (int round = 0; round < kRounds; ++round)
        samples[order.front()].push_back(marvu.measure());
    marvu.connect();
    for (const Scene &scene : connected)
        order.emplace_back(scene.name);
    for (int round = 0; round < kRounds; ++round) {
        for (const Scene &scene : connected) {
            scene.enter();
            samples[scene.name].push_back(marvu.measure());
            scene.leave();
        }
    }

    std::printf("%-24s %22s %12s %22s\n", "scene", "marvu CPU (% of core)", "frames/s", "X server CPU (% core)");
    for (const std::string &name : order) {
        std::vector<double> cpu, frames, xServer;
        for (const Sample &sample : samples[name]) {
            cpu.push_back(sample.cpuPercent);
            frames.push_back(sample.framesPerSecond);
            xServer.push_back(sample.xServerPercent);
        }
        std::printf("%-24s %22.2f %12.2f %22.2f\n", name.c_str(), median(cpu), median(frames), median(xServer));
    }
    std::printf("medians of %d rounds of %lld s each; load average before %s, after %s\n", kRounds,
                static_cast<long long>(kMeasureMs / 1000), qPrintable(loadBefore),
                qPrintable(loadAverage()));
    return 0;
}

}  // namespace
}  // namespace marvu

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariable("MARVU_NETNS_READY") != QLatin1String("1")) {
        std::fprintf(stderr, "idle_cost_bench: needs a private network namespace as root (run bench/idle/run): %s\n",
                     qPrintable(qEnvironmentVariable("MARVU_NETNS_UNAVAILABLE")));
        return 2;
    }
    try {
        return marvu::run();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "idle_cost_bench: %s\n", error.what());
        return 1;
    }
}
