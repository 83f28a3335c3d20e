#pragma once

#include "state/provider_container.h"
#include "state/provider_override.h"

#include <vector>

namespace marvu {

// The application's one provider scope. The entry point creates it before the first view and
// keeps it until the end; view models that QML creates find their container through `current()`.
// Tests create one with overrides to run view models against fakes. At most one exists at a time;
// it is current until its container has been torn down.
class RootScope {
public:
    explicit RootScope(std::vector<ProviderOverride> overrides = {});
    ~RootScope();
    RootScope(const RootScope &) = delete;
    RootScope &operator=(const RootScope &) = delete;

    ProviderContainer &container() { return m_container; }

    // The container of the living root scope; throws `std::logic_error` when there is none.
    static ProviderContainer &current();

private:
    // Makes the scope current for as long as it lives. Members end in reverse order, so the scope
    // is still current while the container is torn down and its dispose hooks run.
    class CurrentRegistration {
    public:
        explicit CurrentRegistration(RootScope *scope);
        ~CurrentRegistration();
        CurrentRegistration(const CurrentRegistration &) = delete;
        CurrentRegistration &operator=(const CurrentRegistration &) = delete;
    };

    CurrentRegistration m_registration;
    ProviderContainer m_container;
};

}  // namespace marvu
