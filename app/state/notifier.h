#pragma once

#include "state/ref.h"
#include "state/value_element.h"
#include "utils/alive_flag.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace marvu {

template <typename N>
class NotifierElement;

// Base of a notifier: the object behind a notifier provider that owns one immutable state value
// and replaces it whole.
//
// - `build` gives the first state when the provider is first used, and runs again (on the same
//   object, after the dispose hooks of the previous build) when the provider is rebuilt.
// - `setState` replaces the state and announces it to listeners and watching providers. Every
//   call announces, even with an equal value; override `updateShouldNotify` to stay quiet for
//   some replacements (the state is then still replaced). A `setState` made while `build` runs
//   (a coroutine started by `build` that did not suspend) takes effect right after `build` returns.
// - The object lives as long as the provider's state. A coroutine of the notifier keeps
//   `aliveToken()` and checks it after each `co_await` before touching the notifier again; the
//   token dies with the object and at each rebuild, so superseded work cannot set the state.
template <typename S>
class Notifier {
public:
    using State = S;

    Notifier() = default;
    virtual ~Notifier() = default;
    Notifier(const Notifier &) = delete;
    Notifier &operator=(const Notifier &) = delete;

    const S &state() const
    {
        if (!m_element || !m_element->currentValue())
            throw std::logic_error("notifier state read before its first build");
        return *m_element->currentValue();
    }

    AliveToken aliveToken() const { return m_alive.token(); }

protected:
    virtual S build() = 0;

    void setState(S next)
    {
        if (!m_element)
            throw std::logic_error("notifier state set before its provider built it");
        if (m_element->isBuilding()) {
            m_stateSetDuringBuild = std::move(next);
            return;
        }
        apply(std::move(next));
    }

    virtual bool updateShouldNotify([[maybe_unused]] const S &previous, [[maybe_unused]] const S &next) const
    {
        return true;
    }

    // The handle of the current build.
    const Ref &ref() const { return m_ref; }

private:
    template <typename N>
    friend class NotifierElement;

    void runBuild(ValueElement<S> &element, Ref ref)
    {
        m_element = &element;
        m_ref = std::move(ref);
        // Work that the previous build started must not set the state of this one.
        m_alive.reset();
        m_stateSetDuringBuild.reset();
        apply(build());
        if (std::optional<S> later = std::exchange(m_stateSetDuringBuild, std::nullopt))
            apply(std::move(*later));
    }

    void apply(S next)
    {
        const std::optional<S> &current = m_element->currentValue();
        const bool announce = !current || updateShouldNotify(*current, next);
        m_element->setValue(std::move(next), announce);
    }

    ValueElement<S> *m_element = nullptr;
    Ref m_ref;
    std::optional<S> m_stateSetDuringBuild;
    AliveFlag m_alive;
};

}  // namespace marvu
