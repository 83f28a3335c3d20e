/*
 * Checks how a session state is copied and how its enumerations print. One authenticated state
 * carrying an error is the source of two copies, and a third is made from the second, so what
 * survives a copy and what is dropped can be read off step by step.
 */
#include "models/auth_state.h"

#include <gtest/gtest.h>

using marvu::AuthErrorCode;
using marvu::AuthState;
using marvu::AuthStatus;
using marvu::User;

namespace {

TEST(AuthState, CopyWithKeepsStatusAndTokensAndAlwaysReplacesTheError)
{
    User ann;
    ann.id = QStringLiteral("u1");
    User bob;
    bob.id = QStringLiteral("u2");
    const AuthState revoked(AuthStatus::authenticated, ann, QStringLiteral("access"), QStringLiteral("refresh"),
                            QStringLiteral("signed out elsewhere"), AuthErrorCode::sessionRevoked);

    // Naming just a user keeps status and both tokens. The expected value is built without error
    // arguments, so the comparison also shows that message and code are gone.
    const AuthState withUser = revoked.copyWith(bob);
    EXPECT_EQ(withUser, AuthState(AuthStatus::authenticated, bob, QStringLiteral("access"), QStringLiteral("refresh")));

    const AuthState cleared = revoked.copyWith();
    EXPECT_EQ(cleared.user(), ann);
    EXPECT_FALSE(cleared.errorMessage());
    EXPECT_FALSE(cleared.errorCode());

    // A nullopt user means keep the present one, not sign out.
    const AuthState failed = cleared.copyWith(std::nullopt, QStringLiteral("no network"));
    EXPECT_EQ(failed.errorMessage(), "no network");
    EXPECT_EQ(failed.accessToken(), "access");
}

TEST(AuthState, TextForms)
{
    EXPECT_EQ(toString(AuthStatus::unknown), "AuthStatus.unknown");
    EXPECT_EQ(toString(AuthStatus::unauthenticated), "AuthStatus.unauthenticated");
    EXPECT_EQ(toString(AuthStatus::guest), "AuthStatus.guest");
    EXPECT_EQ(toString(AuthStatus::authenticated), "AuthStatus.authenticated");
    EXPECT_EQ(toString(AuthErrorCode::sessionRevoked), "AuthErrorCode.sessionRevoked");
}

}  // namespace
