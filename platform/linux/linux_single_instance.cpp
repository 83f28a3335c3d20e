#include "linux_single_instance.h"

#include <QDebug>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace marvu {
namespace {

// How long a second start waits for the running instance to take its raise request.
constexpr int kRaiseWaitMs = 2000;

QString executablePathOf(const QString &process)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(process));
}

// The peer of a raise request must be the same user running the same executable file.
bool isSameUserSameExecutable(int socketFd)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof(peer))
        return false;
    if (peer.uid != geteuid())
        return false;
    const QString peerExecutable = executablePathOf(QString::number(peer.pid));
    return !peerExecutable.isEmpty() && peerExecutable == executablePathOf(QStringLiteral("self"));
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder is ours alone: a directory (not a link) of this user that no one else can write, made
// 0700 when missing. Otherwise another user could plant or hold the lock, or answer on the socket.
std::optional<QString> checkLockFolder(const QByteArray &path)
{
    const QString name = QFile::decodeName(path);
    if (path.isEmpty())
        return QStringLiteral("no lock folder (the user's runtime folder, XDG_RUNTIME_DIR, is not set)");
    if (mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QStringLiteral("cannot create %1: %2").arg(name, errorText(errno));
    struct stat status{};
    if (lstat(path.constData(), &status) != 0)
        return QStringLiteral("cannot inspect %1: %2").arg(name, errorText(errno));
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(name);
    if (status.st_uid != geteuid())
        return QStringLiteral("%1 belongs to user %2, not to this user").arg(name).arg(status.st_uid);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 can be written by other users").arg(name);
    return std::nullopt;
}

// The lock file itself: a plain file of this user, never followed when it is a link.
int openLockFile(const QByteArray &path, QString &problem)
{
    const QString name = QFile::decodeName(path);
    // O_NONBLOCK so that a FIFO planted under the name cannot hang the start.
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        problem = errno == ELOOP ? QStringLiteral("%1 is a link").arg(name)
                                 : QStringLiteral("cannot open %1: %2").arg(name, errorText(errno));
        return -1;
    }
    struct stat status{};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        problem = QStringLiteral("%1 is not a plain file").arg(name);
    else if (status.st_uid != geteuid())
        problem = QStringLiteral("%1 belongs to user %2, not to this user").arg(name).arg(status.st_uid);
    else
        return fd;
    close(fd);
    return -1;
}

}  // namespace

std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, const QString &lockFolder)
{
    return std::make_unique<LinuxSingleInstance>(name, lockFolder);
}

LinuxSingleInstance::LinuxSingleInstance(const QString &name, const QString &lockFolder)
    : m_folder(lockFolder),
      m_lockPath(lockFolder + QLatin1Char('/') + name + QStringLiteral(".lock")),
      m_socketPath(lockFolder + QLatin1Char('/') + name + QStringLiteral(".sock"))
{
}

LinuxSingleInstance::~LinuxSingleInstance()
{
    m_server.reset();
    if (m_lockFd >= 0)
        close(m_lockFd);
}

SingleInstance::Claim LinuxSingleInstance::claim()
{
    if (const std::optional<QString> problem = checkLockFolder(QFile::encodeName(m_folder))) {
        qWarning().noquote() << "single instance: refusing the lock:" << *problem;
        return Claim::unavailable;
    }
    QString problem;
    const int fd = openLockFile(QFile::encodeName(m_lockPath), problem);
    if (fd < 0) {
        qWarning().noquote() << "single instance: refusing the lock:" << problem;
        return Claim::unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_lockFd = fd;
        return Claim::first;
    }
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
        return Claim::anotherRunning;
    qWarning().noquote() << "single instance: cannot lock" << m_lockPath << ":" << std::strerror(error);
    return Claim::unavailable;
}

void LinuxSingleInstance::raiseRunningInstance()
{
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
        // The running instance reads our credentials while we are connected, then closes.
        pollfd waitForClose{fd, POLLIN, 0};
        poll(&waitForClose, 1, kRaiseWaitMs);
    }
    close(fd);
}

void LinuxSingleInstance::listenForRaiseRequests(std::function<void()> onRaise)
{
    if (m_lockFd < 0)
        return;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock makes this the only instance, so a socket file left by a crashed one is stale.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qWarning().noquote() << "single instance: cannot listen on" << m_socketPath << ":" << m_server->errorString();
        m_server.reset();
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [server = m_server.get(), onRaise = std::move(onRaise)] {
                         while (QLocalSocket *peer = server->nextPendingConnection()) {
                             const bool accepted = isSameUserSameExecutable(static_cast<int>(peer->socketDescriptor()));
                             peer->abort();
                             peer->deleteLater();
                             if (accepted)
                                 onRaise();
                         }
                     });
}

}  // namespace marvu
