#include "services/tcp_connect.h"

#include <QCoroAbstractSocket>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace marvu {

QCoro::Task<bool> tcpConnect(QHostAddress address, quint16 port, std::chrono::milliseconds timeout)
{
    if (address.isNull())
        co_return false;
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(address, port);
    const bool connected = co_await qCoro(socket).waitForConnected(timeout);
    socket.abort();
    co_return connected;
}

}  // namespace marvu
