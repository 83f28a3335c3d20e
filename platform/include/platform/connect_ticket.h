#pragma once

#include "platform/start_vpn_outcome.h"

#include <functional>

namespace marvu {

// The promise of the one answer to a "startVpn". Whoever holds it finishes it once, from any thread;
// a ticket dropped unfinished leaves the call unanswered for ever.
class ConnectTicket {
public:
    using Finish = std::function<void(const StartVpnOutcome &outcome)>;

    explicit ConnectTicket(Finish finish);
    ConnectTicket(ConnectTicket &&other) noexcept;
    ConnectTicket &operator=(ConnectTicket &&other) noexcept;
    ConnectTicket(const ConnectTicket &) = delete;
    ConnectTicket &operator=(const ConnectTicket &) = delete;

    void finish(const StartVpnOutcome &outcome);
    bool isFinished() const;

private:
    Finish m_finish;
};

}  // namespace marvu
