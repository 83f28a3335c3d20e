/*
 * Chooses an unprivileged account for the proxy engine and builds the function that drops
 * privileges in the child. The account is looked up beforehand and captured by value, so the
 * forked child needs no user database, whose calls are not async-signal-safe. Outside Linux there
 * is no account and the returned function is empty.
 */
#include "services/engine_account.h"

#include <cerrno>

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace marvu {

namespace {

#ifdef Q_OS_LINUX
std::optional<EngineAccount> accountOf(const passwd *entry)
{
    // Root is refused here as well, so even a "nobody" entry with uid 0 gives no account.
    if (!entry || entry->pw_uid == 0)
        return std::nullopt;
    return EngineAccount{entry->pw_uid, entry->pw_gid, QString::fromLocal8Bit(entry->pw_name)};
}

std::optional<EngineAccount> accountOfUid(const QString &text)
{
    bool ok = false;
    const uint uid = text.toUInt(&ok);
    if (!ok || uid == 0)
        return std::nullopt;
    return accountOf(::getpwuid(uid));
}
#endif

}  // namespace

std::optional<EngineAccount> engineAccount(const QProcessEnvironment &environment, unsigned effectiveUid)
{
#ifdef Q_OS_LINUX
    if (effectiveUid != 0)
        return std::nullopt;
    for (const char *variable : {"SUDO_UID", "PKEXEC_UID"}) {
        if (const std::optional<EngineAccount> invoker = accountOfUid(environment.value(QLatin1String(variable))))
            return invoker;
    }
    return accountOf(::getpwnam("nobody"));
#else
    Q_UNUSED(environment);
    Q_UNUSED(effectiveUid);
    return std::nullopt;
#endif
}

std::optional<EngineAccount> engineAccount()
{
#ifdef Q_OS_LINUX
    return engineAccount(QProcessEnvironment::systemEnvironment(), ::geteuid());
#else
    return std::nullopt;
#endif
}

std::function<void()> engineChildSetup(std::optional<EngineAccount> account)
{
#ifdef Q_OS_LINUX
    // Only async-signal-safe calls: this runs in the forked child.
    return [account] {
        // Kernels without ambient capabilities answer EINVAL; they have none to clear, so the
        // child goes on.
        if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
            ::_exit(127);
        // The order matters: after setuid() the process has given up root and may no longer change
        // its groups or gid.
        if (account
            && (::setgroups(0, nullptr) != 0 || ::setgid(account->gid) != 0 || ::setuid(account->uid) != 0))
            ::_exit(127);
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            ::_exit(127);
    };
#else
    Q_UNUSED(account);
    return {};
#endif
}

}  // namespace marvu
