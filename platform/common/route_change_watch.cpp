/*
 * Supplies a stateless watch that answers true on every look, whether or not a route has really
 * changed.
 */
#include "platform/route_change_watch.h"

namespace marvu {
namespace {

class EveryLookRouteChangeWatch final : public RouteChangeWatch {
public:
    bool changed() override { return true; }
};

}  // namespace

std::unique_ptr<RouteChangeWatch> createEveryLookRouteChangeWatch()
{
    return std::make_unique<EveryLookRouteChangeWatch>();
}

}  // namespace marvu
