#pragma once

#include <memory>

namespace marvu {

// Tells whether the routes, links or addresses of the machine may have changed since it last answered,
// so that a caller reads the routing table only then.
class RouteChangeWatch {
public:
    virtual ~RouteChangeWatch() = default;

    // Never blocks. True on the first call.
    virtual bool changed() = 0;
};

// For a system that gives no notice of changes: every look may have missed one.
std::unique_ptr<RouteChangeWatch> createEveryLookRouteChangeWatch();

}  // namespace marvu
