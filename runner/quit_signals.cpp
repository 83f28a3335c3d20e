/*
 * Carries a signal from its handler to the Qt event loop through a process-wide pipe: the handler
 * writes one byte, a socket notifier wakes the loop, and the reader empties the pipe and asks the
 * application to quit. install() has to come first, because the constructor makes its notifier
 * only when the pipe already exists.
 */
#include "quit_signals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace marvu {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// [0] is read by the event loop, [1] written by the handler; both non-blocking, so a full pipe drops
// a signal (one is enough to quit) instead of hanging the handler.
int g_pipe[2] = {-1, -1};

void onQuitSignal(int signal)
{
    // write() may change errno, and the interrupted code may be about to read its own value.
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

void QuitSignals::install()
{
    // A second call finds the pipe open and leaves it and the handlers as they are.
    if (g_pipe[0] >= 0)
        return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("marvu: no pipe for the quit signals (%s); they end the process without a teardown",
                 std::strerror(errno));
        return;
    }
    struct sigaction action{};
    action.sa_handler = onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kQuitSignals)
        sigaction(signal, &action, nullptr);
}

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (g_pipe[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::readSignals);
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::readSignals()
{
    char numbers[16];
    ssize_t count = 0;
    bool received = false;
    // Several signals may be waiting. Once the non-blocking pipe is empty, read() returns -1 and
    // the loop ends instead of hanging the event loop.
    while ((count = read(g_pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            qInfo("marvu: signal %d received; quitting", numbers[i]);
        received = true;
    }
    if (received)
        QCoreApplication::quit();
}

}  // namespace marvu
