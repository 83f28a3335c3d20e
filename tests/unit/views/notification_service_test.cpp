/*
 * Checks that cancelling a ticket removes the keys that start with its id and a colon: for "12"
 * that takes "12:1" and "12:3" but leaves "123:1" and "x12:1".
 */
#include "services/notification_service.h"

#include <gtest/gtest.h>

namespace marvu {
namespace {

TEST(NotificationService, CancelForTicketForgetsOnlyThatTicketsKeys)
{
    auto &service = NotificationService::instance();
    EXPECT_EQ(&service, &NotificationService::instance());
    service.shownKeys = {QStringLiteral("12:1"), QStringLiteral("12:3"), QStringLiteral("123:1"),
                         QStringLiteral("1:2"), QStringLiteral("x12:1")};
    service.cancelForTicket(QStringLiteral("12"));
    EXPECT_EQ(service.shownKeys,
              (QSet<QString>{QStringLiteral("123:1"), QStringLiteral("1:2"), QStringLiteral("x12:1")}));

    service.notifyTicketReply(QStringLiteral("7"), QStringLiteral("7:1"));
    EXPECT_FALSE(service.shownKeys.contains(QStringLiteral("7:1")));
    // The set belongs to the shared instance, so it is emptied for whatever runs next in this
    // process.
    service.shownKeys.clear();
}

}  // namespace
}  // namespace marvu
