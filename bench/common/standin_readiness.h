#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <stdexcept>

namespace marvu::bench {

// Whether the local proxy's SOCKS port accepts a connection.
inline bool socksAccepts()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, 10808);
    return socket.waitForConnected(50);
}

// Milliseconds from the program's start until `ready` holds; the program is ended afterwards. The floor
// a stand-in sets for the road that starts it.
inline double readinessOf(const QString &program, const QStringList &arguments, const std::function<bool()> &ready)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!ready()) {
        if (timer.elapsed() > 30000 || process.state() == QProcess::NotRunning)
            throw std::runtime_error("never ready: " + program.toStdString());
        QThread::usleep(200);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return ms;
}

// The road's mean time, the stand-ins' floor beneath it, what the road adds and their ratio, from the
// totals of all iterations.
inline void reportAgainstFloor(benchmark::State &state, const char *roadName, double roadTotalMs,
                               const char *floorName, double floorTotalMs)
{
    const double n = double(state.iterations());
    state.counters[roadName] = roadTotalMs / n;
    state.counters[floorName] = floorTotalMs / n;
    state.counters["over_ms"] = (roadTotalMs - floorTotalMs) / n;
    state.counters["ratio"] = roadTotalMs / floorTotalMs;
}

}  // namespace marvu::bench
