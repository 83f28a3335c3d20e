#include "screens/register/invite_capture.h"

namespace marvu {

const Provider<std::shared_ptr<InviteCapture>> inviteCaptureProvider(
    [](Ref) { return std::make_shared<InviteCapture>(); });

}  // namespace marvu
