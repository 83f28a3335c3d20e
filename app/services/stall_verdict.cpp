/*
 * Turns one probe result into an action and the next failCount: with the network up, failures give
 * 1, 2, then failover with 0.
 */
#include "services/stall_verdict.h"

namespace marvu {

StallVerdict evaluateStall(bool networkUp, int failCount, bool healthy)
{
    if (healthy)
        return {StallAction::healthy, 0};
    if (networkUp && failCount >= 2)
        return {StallAction::failover, 0};
    if (networkUp)
        return {StallAction::waitMoreFails, failCount + 1};
    return {StallAction::ignoreOutage, failCount};
}

}  // namespace marvu
