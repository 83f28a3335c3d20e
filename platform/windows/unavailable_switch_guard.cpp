#include "platform/switch_guard.h"

namespace marvu {
namespace {

// The filtering-platform form of the guard is not written yet: the session says so once and switches
// without it.
class UnavailableSwitchGuard final : public SwitchGuard {
public:
    PolicyResult raise(const std::string &, const std::vector<IpAddress> &) override
    {
        return PolicyResult::notAvailable("hold traffic while switching: not available on this system yet");
    }

    PolicyResult lower() override { return PolicyResult::done(); }
};

}  // namespace

std::unique_ptr<SwitchGuard> createSystemSwitchGuard()
{
    return std::make_unique<UnavailableSwitchGuard>();
}

}  // namespace marvu
