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

RootScope::RootScope(std::vector<ProviderOverride> overrides) : m_container(std::move(overrides))
{
    if (livingRootScope())
        throw std::logic_error("a second root scope was created while one exists");
    livingRootScope() = this;
}

RootScope::~RootScope()
{
    livingRootScope() = nullptr;
}

ProviderContainer &RootScope::current()
{
    if (!livingRootScope())
        throw std::logic_error("no root scope exists");
    return livingRootScope()->container();
}

}  // namespace marvu
