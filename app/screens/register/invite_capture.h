#pragma once

#include "state/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

// What an invitation copied to the clipboard carries: its campaign tag and invite code.
struct CapturedInvite {
    std::optional<QString> campaignTag;
    std::optional<QString> referralCode;
};

// The registration screen's view of the invitation capture. The default finds nothing; the
// membership side's capture service takes its place.
class InviteCapture {
public:
    virtual ~InviteCapture() = default;
    // Never fails; both none once the capture was used.
    virtual QCoro::Task<CapturedInvite> tryCaptureAll() { co_return CapturedInvite(); }
    // Later captures give nothing.
    virtual QCoro::Task<void> markConsumed() { co_return; }
};

extern const Provider<std::shared_ptr<InviteCapture>> inviteCaptureProvider;

}  // namespace marvu
