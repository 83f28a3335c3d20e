#pragma once

#include "state/provider_base.h"
#include "state/provider_override.h"

#include <functional>
#include <map>
#include <memory>

namespace marvu {

// Providers keyed by an argument: `family(argument)` is the provider of that key, the same object
// for equal keys, so each key has its own state in a container and (when the factory makes
// auto-disposing providers) is released on its own. The factory chooses the kind and lifetime:
//
//     inline const ProviderFamily<NotifierProvider<TicketDetailNotifier>, QString> ticketDetailProvider(
//         [](const QString &ticketId) {
//             return NotifierProvider<TicketDetailNotifier>(
//                 [ticketId] { return std::make_unique<TicketDetailNotifier>(ticketId); },
//                 ProviderLifetime::autoDispose);
//         });
//
// A key's declaration is dropped once no container holds state for it, so read members through
// `family(argument)` each time rather than keeping the reference. Main thread only.
template <typename Provider, typename Argument>
class ProviderFamily final : public ProviderFamilyBase {
public:
    using Factory = std::function<Provider(const Argument &argument)>;

    explicit ProviderFamily(Factory factory) : m_factory(std::move(factory)) {}
    ProviderFamily(const ProviderFamily &) = delete;
    ProviderFamily &operator=(const ProviderFamily &) = delete;

    const Provider &operator()(const Argument &argument) const
    {
        auto found = m_members.find(argument);
        if (found == m_members.end()) {
            found = m_members.emplace(argument, make(m_factory, argument)).first;
            m_arguments.emplace(found->second.get(), argument);
        }
        return *found->second;
    }

    // Replaces every member of the family inside one container by what `factory` makes for its key.
    ProviderOverride overrideWith(Factory factory) const
    {
        return ProviderOverride(this, [this, factory = std::move(factory)](const ProviderBase &original) {
            return make(factory, m_arguments.at(&original));
        });
    }

    void forget(const ProviderBase &member) const override
    {
        const auto argument = m_arguments.find(&member);
        if (argument == m_arguments.end())
            return;
        const auto found = m_members.find(argument->second);
        m_arguments.erase(argument);
        m_members.erase(found);
    }

private:
    std::unique_ptr<Provider> make(const Factory &factory, const Argument &argument) const
    {
        auto member = std::make_unique<Provider>(factory(argument));
        member->m_family = this;
        return member;
    }

    Factory m_factory;
    mutable std::map<Argument, std::unique_ptr<Provider>> m_members;
    mutable std::map<const ProviderBase *, Argument> m_arguments;
};

}  // namespace marvu
