#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace marvu {

// Keeps one instance of the program per machine under a name, and lets a second start ask the running
// instance to raise its window.
class SingleInstance {
public:
    enum class Claim {
        first,           // this process holds the name for as long as the object lives
        anotherRunning,  // another process holds it
        // The name could not be taken safely: no lock folder, one that others could write, or a lock
        // file that is a link or belongs to someone else. A warning says which; do not start.
        unavailable,
    };

    virtual ~SingleInstance() = default;

    virtual Claim claim() = 0;
    // After anotherRunning: asks the running instance to raise its window. Best effort; returns once the
    // running instance has taken the request, or after a short wait.
    virtual void raiseRunningInstance() = 0;
    // After first: calls onRaise on the main thread for every raise request that comes from the same
    // user running the same executable. Requests from anyone else are refused.
    virtual void listenForRaiseRequests(std::function<void()> onRaise) = 0;
};

// The system's implementation. On Linux the name locks `lockFolder`/<name>.lock with flock and listens
// on the local socket `lockFolder`/<name>.sock; the peer of that socket is checked with SO_PEERCRED.
// The folder must belong to this process's user and be writable by no one else; a missing one is made
// with mode 0700 (its parent must exist).
std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, const QString &lockFolder);

}  // namespace marvu
