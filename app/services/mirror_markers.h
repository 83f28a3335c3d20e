#pragma once

#include "services/mirror_service.h"
#include "services/send_with_failover.h"

#include <memory>

namespace marvu {

// The three markers `sendWithFailover` reports to, over one mirror list: a failure with host
// tracking, a 5xx answer without it, and a success whose write is started and not awaited. Each
// keeps the list alive, since a losing racer may report after the call has returned.
struct MirrorMarkers {
    MirrorMarker markFailed;
    MirrorMarker onServerError;
    MirrorMarker markSucceeded;
};

MirrorMarkers mirrorMarkers(const std::shared_ptr<MirrorService> &mirrors);

}  // namespace marvu
