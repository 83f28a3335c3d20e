#pragma once

#include "utils/microtask.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace marvu {

// A result that is settled from outside a coroutine: one side calls `complete` or `fail`, any
// number of coroutines `co_await future()`. The first settlement wins; later ones are ignored and
// report false, so racing producers need no coordination. Waiters resume in a later microtask,
// never inside `complete`/`fail`, so a producer's own frame (a timer slot, a reply handler) is left
// before waiting code runs. Copies share one result. A move-only value goes to the first waiter.
template <typename T>
class Completer {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Outcome = std::variant<std::monostate, Value, std::exception_ptr>;

public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->outcome.index() != 0; }

    bool complete(Value value) const
        requires(!std::is_void_v<T>)
    {
        return settle([&](Outcome &outcome) { outcome.template emplace<1>(std::move(value)); });
    }

    bool complete() const
        requires std::is_void_v<T>
    {
        return settle([](Outcome &outcome) { outcome.template emplace<1>(); });
    }

    bool fail(std::exception_ptr error) const
    {
        return settle([&](Outcome &outcome) { outcome.template emplace<2>(std::move(error)); });
    }

    QCoro::Task<T> future() const
    {
        const std::shared_ptr<State> state = m_state;
        if (state->outcome.index() == 0) {
            // A named awaiter: GCC 12 may destroy a temporary inside a co_await operand twice.
            Settled settled{state};
            co_await settled;
        }
        if (state->outcome.index() == 2)
            std::rethrow_exception(std::get<2>(state->outcome));
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::copy_constructible<T>)
                co_return std::get<1>(state->outcome);
            else
                co_return std::move(std::get<1>(state->outcome));
        }
    }

private:
    struct State {
        Outcome outcome;
        std::vector<std::coroutine_handle<>> waiters;
    };

    class Settled {
    public:
        explicit Settled(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool await_ready() const noexcept { return m_state->outcome.index() != 0; }
        void await_suspend(std::coroutine_handle<> waiter) const { m_state->waiters.push_back(waiter); }
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<State> m_state;
    };

    template <typename Store>
    bool settle(Store store) const
    {
        if (m_state->outcome.index() != 0)
            return false;
        store(m_state->outcome);
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            detail::resumeInMicrotask(waiter);
        return true;
    }

    std::shared_ptr<State> m_state;
};

}  // namespace marvu
