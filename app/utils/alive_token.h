#pragma once

#include <memory>

namespace marvu {

// A copyable "is the owner still there?" flag for work that outlives a step: a coroutine takes a
// token before it suspends and checks it after each `co_await` before it touches its owner again.
// Tokens come from an `AliveFlag`; a default token is never alive.
class AliveToken {
public:
    AliveToken() = default;

    bool isAlive() const { return !m_owner.expired(); }
    explicit operator bool() const { return isAlive(); }

private:
    friend class AliveFlag;
    explicit AliveToken(std::weak_ptr<const void> owner) : m_owner(std::move(owner)) {}

    std::weak_ptr<const void> m_owner;
};

}  // namespace marvu
