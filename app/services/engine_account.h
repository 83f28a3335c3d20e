#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

namespace marvu {

// A user account a child program runs as.
struct EngineAccount {
    unsigned uid = 0;
    unsigned gid = 0;
    QString name;

    bool operator==(const EngineAccount &) const = default;
};

// The account the proxy engine runs as. It needs no privilege (it binds loopback ports above 1024),
// so when the host runs as root it runs as the user who started the client (SUDO_UID, else
// PKEXEC_UID), else as "nobody"; otherwise as the host's own user (none). A value that names root,
// is not a number or names no account is passed over.
std::optional<EngineAccount> engineAccount(const QProcessEnvironment &environment, unsigned effectiveUid);
std::optional<EngineAccount> engineAccount();

// What the child runs between fork and exec: it keeps no capability (not even ambient ones a host
// with file capabilities holds), may gain none through exec, and takes the account's ids when one
// is given. A step that fails ends the child with 127 before the program runs.
std::function<void()> engineChildSetup(std::optional<EngineAccount> account);

}  // namespace marvu
