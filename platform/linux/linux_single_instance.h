#pragma once

#include "platform/single_instance.h"

#include <QString>

#include <memory>

class QLocalServer;

namespace marvu {

// flock on <folder>/<name>.lock, in a folder only this user can write, decides which process is first;
// the kernel drops the lock when the process ends, so a crash never leaves it stale. The first instance
// listens on <folder>/<name>.sock and raises its window for a peer that runs as the same user from the
// same executable.
class LinuxSingleInstance final : public SingleInstance {
public:
    LinuxSingleInstance(const QString &name, const QString &lockFolder);
    ~LinuxSingleInstance() override;

    Claim claim() override;
    void raiseRunningInstance() override;
    void listenForRaiseRequests(std::function<void()> onRaise) override;

private:
    QString m_folder;
    QString m_lockPath;
    QString m_socketPath;
    int m_lockFd = -1;
    std::unique_ptr<QLocalServer> m_server;
};

}  // namespace marvu
