/*
 * Builds the four kinds of answer a method call can get and prints them for debugging. Each
 * factory fixes the kind first and then fills just the fields that kind uses: a value for success,
 * a code and a message for an error, nothing for the other two.
 */
#include "embedding/method_response.h"

namespace marvu {

MethodResponse MethodResponse::success(ChannelValue value)
{
    MethodResponse response(Kind::success);
    response.m_value = std::move(value);
    return response;
}

MethodResponse MethodResponse::error(QString code, QString message)
{
    MethodResponse response(Kind::error);
    response.m_errorCode = std::move(code);
    response.m_errorMessage = std::move(message);
    return response;
}

MethodResponse MethodResponse::notImplemented()
{
    return MethodResponse(Kind::notImplemented);
}

MethodResponse MethodResponse::released()
{
    return MethodResponse(Kind::released);
}

QDebug operator<<(QDebug debug, const MethodResponse &response)
{
    // Restores the caller's spacing on return, so nospace() affects this output alone.
    QDebugStateSaver saver(debug);
    debug.nospace();
    switch (response.kind()) {
    case MethodResponse::Kind::success:
        debug << "success(" << response.value() << ')';
        break;
    case MethodResponse::Kind::error:
        debug << "error(" << response.errorCode() << ", " << response.errorMessage() << ')';
        break;
    case MethodResponse::Kind::notImplemented:
        debug << "notImplemented";
        break;
    case MethodResponse::Kind::released:
        debug << "released";
        break;
    }
    return debug;
}

}  // namespace marvu
