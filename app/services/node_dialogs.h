#pragma once

#include "models/server.h"

namespace marvu {

// The two dialogs a tap on an unavailable node opens.
class NodeDialogs {
public:
    virtual ~NodeDialogs() = default;
    // The free tier is closed on this node for now (busy).
    virtual void showFreeBusy(const Server &server) = 0;
    // The node needs a paid membership.
    virtual void showPremiumLocked(const Server &server) = 0;
};

}  // namespace marvu
