/*
 * Maps ticket enums to localization keys and colour roles, leaving translation and actual colours
 * to the callers. The returned pointers are string literals, so they stay valid for the whole run
 * and must not be freed.
 */
#include "screens/tickets/ticket_status_text.h"

namespace marvu {

const char *ticketStatusTextKey(TicketStatus status)
{
    // All enumerators are listed without a default, which lets a compiler flag a newly added
    // status.
    switch (status) {
    case TicketStatus::OPEN:
        return "ticketStatusOpen";
    case TicketStatus::IN_PROGRESS:
        return "ticketStatusInProgress";
    case TicketStatus::RESOLVED:
        return "ticketStatusResolved";
    case TicketStatus::CLOSED:
        return "ticketStatusClosed";
    }
    // A value outside the enumerators is shown as open; ticketStatusTone() falls back to the
    // matching "primary".
    return "ticketStatusOpen";
}

const char *ticketStatusTone(TicketStatus status)
{
    switch (status) {
    case TicketStatus::OPEN:
        return "primary";
    case TicketStatus::IN_PROGRESS:
        return "warning";
    case TicketStatus::RESOLVED:
        return "success";
    case TicketStatus::CLOSED:
        return "muted";
    }
    return "primary";
}

const char *ticketCategoryTextKey(TicketCategory category)
{
    switch (category) {
    case TicketCategory::CONNECTION_FAILURE:
        return "ticketCategoryConnectionFailure";
    case TicketCategory::SLOW_SPEED:
        return "ticketCategorySlowSpeed";
    case TicketCategory::AUTH_ISSUE:
        return "ticketCategoryAuthIssue";
    case TicketCategory::BILLING:
        return "ticketCategoryBilling";
    case TicketCategory::OTHER:
        return "ticketCategoryOther";
    case TicketCategory::PAYMENT_ISSUE:
        return "ticketCategoryPaymentIssue";
    case TicketCategory::REFERRAL_QUOTA:
        return "ticketCategoryReferralQuota";
    }
    // An unknown category gets the same label as OTHER.
    return "ticketCategoryOther";
}

}  // namespace marvu
