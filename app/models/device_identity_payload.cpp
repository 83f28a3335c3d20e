/*
 * Builds the device members of a request body, leaving out the token key while none is set.
 */
#include "models/device_identity_payload.h"

namespace marvu {

Json DeviceIdentityPayload::toRequestBody() const
{
    Json body = Json::object();
    if (deviceToken)
        body["deviceToken"] = jsonString(*deviceToken);
    body["deviceInfo"] = deviceInfo;
    return body;
}

}  // namespace marvu
