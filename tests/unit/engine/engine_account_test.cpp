/*
 * Checks which system account the engine is handed to, given an environment and an effective user
 * id. The table runs each case through engineAccount and compares with accounts looked up on the
 * machine itself, so the expected ids are not written in by hand.
 */
#include "services/engine_account.h"

#include <gtest/gtest.h>

#include <pwd.h>

#include <optional>

namespace marvu {
namespace {

// The system's own accounts, as every Debian system has them.
std::optional<EngineAccount> account(const char *name)
{
    // getpwnam returns storage that a later call may overwrite, so the ids are copied out at once.
    const passwd *entry = ::getpwnam(name);
    if (!entry)
        return std::nullopt;
    return EngineAccount{entry->pw_uid, entry->pw_gid, QString::fromLatin1(name)};
}

TEST(EngineAccount, RootHandsTheEngineToTheInvokingUserElseNobody)
{
    // Without this check a missing account would turn an expected value into nullopt, and the
    // table would then test something else.
    ASSERT_TRUE(account("daemon") && account("nobody"));
    struct Case {
        const char *what;
        unsigned effectiveUid;
        QList<std::pair<const char *, const char *>> environment;
        std::optional<EngineAccount> expected;
    };
    // User id 1 is daemon on Debian and 65534 is nobody, so a wrong order between sudo and pkexec
    // would show up as nobody. An unusable SUDO_UID, when PKEXEC_UID is valid, must pass the
    // choice on and not end it.
    const Case cases[] = {
        {"a host without root keeps its own user", 1000, {{"SUDO_UID", "1"}}, std::nullopt},
        {"sudo", 0, {{"SUDO_UID", "1"}}, account("daemon")},
        {"pkexec", 0, {{"PKEXEC_UID", "1"}}, account("daemon")},
        {"sudo before pkexec", 0, {{"PKEXEC_UID", "65534"}, {"SUDO_UID", "1"}}, account("daemon")},
        {"no invoker", 0, {}, account("nobody")},
        {"an invoker that is root", 0, {{"SUDO_UID", "0"}}, account("nobody")},
        {"not a number", 0, {{"SUDO_UID", "1; rm"}}, account("nobody")},
        {"no such account, then pkexec's", 0, {{"SUDO_UID", "4000000000"}, {"PKEXEC_UID", "1"}}, account("daemon")},
    };
    for (const Case &test : cases) {
        QProcessEnvironment environment;
        for (const auto &[name, value] : test.environment)
            environment.insert(QLatin1String(name), QLatin1String(value));
        EXPECT_EQ(engineAccount(environment, test.effectiveUid), test.expected) << test.what;
    }
}

}  // namespace
}  // namespace marvu
