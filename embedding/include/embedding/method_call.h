#pragma once

#include "embedding/channel_value.h"

#include <QString>

namespace marvu {

// One call on a method channel: a method name and its one argument value.
struct MethodCall {
    QString method;
    ChannelValue arguments;
};

}  // namespace marvu
