/*
 * Builds the JSON body of a new ticket, adding the members one by one to an object so that
 * optional ones can be skipped.
 */
#include "models/create_ticket_request.h"

namespace marvu {

Json CreateTicketRequest::toJson() const
{
    Json body = Json::object();
    body["title"] = jsonString(title);
    body["category"] = jsonString(ticketEnumName(category));
    body["description"] = jsonString(description);
    body["platform"] = jsonString(platform);
    body["osVersion"] = jsonString(osVersion);
    body["deviceModel"] = jsonString(deviceModel);
    body["deviceAbi"] = jsonString(deviceAbi);
    body["appVersionCode"] = appVersionCode;
    body["appVersionName"] = jsonString(appVersionName);
    body["userRole"] = jsonString(userRole);
    // An unset optional leaves its key out instead of sending null; the plain text members are
    // written even when empty.
    if (vipExpiresAt)
        body["vipExpiresAt"] = jsonString(*vipExpiresAt);
    if (selectedServer)
        body["selectedServer"] = jsonString(*selectedServer);
    body["connectionStatus"] = jsonString(connectionStatus);
    return body;
}

}  // namespace marvu
