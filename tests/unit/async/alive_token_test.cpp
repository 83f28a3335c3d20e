/*
 * Checks that a token reports its owner alive until the owner is reset or destroyed, and that a
 * default-made token is dead.
 */
#include "utils/alive_flag.h"

#include <gtest/gtest.h>

#include <memory>

using marvu::AliveFlag;
using marvu::AliveToken;

TEST(AliveToken, DiesWithItsOwnerAndOnReset)
{
    EXPECT_FALSE(AliveToken().isAlive());

    auto owner = std::make_unique<AliveFlag>();
    const AliveToken first = owner->token();
    EXPECT_TRUE(first);

    owner->reset();
    const AliveToken second = owner->token();
    EXPECT_FALSE(first) << "a reset ends the tokens handed out before it";
    EXPECT_TRUE(second);

    owner.reset();
    EXPECT_FALSE(second);
}
