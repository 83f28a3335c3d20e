#pragma once

namespace marvu {

enum class StallAction { healthy, waitMoreFails, failover, ignoreOutage };

struct StallVerdict {
    StallAction action;
    int failCount;
    bool operator==(const StallVerdict &) const = default;
};

// What a liveness probe means: the third failure in a row with the computer's own network up fails
// over; failures without a network of its own neither count nor reset.
StallVerdict evaluateStall(bool networkUp, int failCount, bool healthy);

}  // namespace marvu
