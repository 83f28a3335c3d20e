#include "services/tcp_connect.h"

#include "utils/microtask.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace marvu {
namespace {

bool answered(const QAbstractSocket &socket)
{
    return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
}

}  // namespace

QCoro::Task<bool> tcpConnect(QHostAddress address, quint16 port, std::chrono::milliseconds timeout)
{
    if (address.isNull())
        co_return false;
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(address, port);
    // A refusal is an answer as an acceptance is: either ends the wait, which the time-out bounds.
    const QDeadlineTimer deadline(timeout);
    while (!answered(socket) && !deadline.hasExpired())
        co_await qCoro(&socket, &QAbstractSocket::stateChanged, std::chrono::milliseconds(deadline.remainingTime()));
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    // The wait may have ended inside the socket's own signal: close and drop it in a later turn.
    co_await awaitMicrotask();
    socket.abort();
    co_return connected;
}

}  // namespace marvu
