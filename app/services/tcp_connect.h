#pragma once

#include <QCoro/QCoroTask>
#include <QHostAddress>

#include <chrono>
#include <functional>

namespace marvu {

// Opens a TCP connection to address:port, bypassing any proxy, and closes it at once; true when it
// was accepted within `timeout`. A refusal answers false as soon as it arrives.
QCoro::Task<bool> tcpConnect(QHostAddress address, quint16 port, std::chrono::milliseconds timeout);

// The same as an injectable operation, so tests can count and steer connects.
using TcpConnectOperation = std::function<QCoro::Task<bool>(QHostAddress, quint16, std::chrono::milliseconds)>;

}  // namespace marvu
