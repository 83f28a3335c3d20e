#pragma once

#include <embedding/channel_value.h>
#include <embedding/method_response.h>

#include <QString>

namespace marvu {

// The value of a host channel answer; host errors (PlatformError), a missing handler
// (NotImplementedError) and a dropped call as exceptions.
ChannelValue answerOf(const QString &method, const MethodResponse &response);

}  // namespace marvu
