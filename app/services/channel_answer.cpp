/*
 * Maps a host's method response to a return value or an exception, so that callers handle each
 * kind of failure in the same way.
 */
#include "services/channel_answer.h"

#include "services/platform_error.h"

#include <stdexcept>

namespace marvu {

ChannelValue answerOf(const QString &method, const MethodResponse &response)
{
    switch (response.kind()) {
    case MethodResponse::Kind::success:
        return response.value();
    case MethodResponse::Kind::error:
        throw PlatformError(response.errorCode(), response.errorMessage());
    case MethodResponse::Kind::notImplemented:
        throw NotImplementedError(method);
    case MethodResponse::Kind::released:
        // Leaves the switch for the throw below, so a dropped call never passes for an empty
        // answer.
        break;
    }
    throw std::runtime_error(("the host dropped the call " + method).toStdString());
}

}  // namespace marvu
