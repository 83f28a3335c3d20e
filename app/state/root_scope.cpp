/*
 * Holds one static pointer to the living root scope, which a registration member sets and clears
 * and current() reads.
 */
#include "state/root_scope.h"

#include <stdexcept>

namespace marvu {
namespace {

RootScope *&livingRootScope()
{
    static RootScope *scope = nullptr;
    return scope;
}

}  // namespace

RootScope::CurrentRegistration::CurrentRegistration(RootScope *scope)
{
    // A throw here leaves the first scope registered, because the destructor of an object whose
    // constructor threw does not run.
    if (livingRootScope())
        throw std::logic_error("a second root scope was created while one exists");
    livingRootScope() = scope;
}

RootScope::CurrentRegistration::~CurrentRegistration()
{
    livingRootScope() = nullptr;
}

RootScope::RootScope(std::vector<ProviderOverride> overrides)
    : m_registration(this), m_container(std::move(overrides))
{
}

RootScope::~RootScope() = default;

ProviderContainer &RootScope::current()
{
    if (!livingRootScope())
        throw std::logic_error("no root scope exists");
    return livingRootScope()->container();
}

}  // namespace marvu
