#pragma once

#include "views/navigator.h"

namespace marvu {

// The page that opens a support ticket of `category` ("PAYMENT_ISSUE", ...) with a prefilled title
// and description. A placeholder page for now.
Route createTicketRoute(const QString &category, const QString &title, const QString &description);

}  // namespace marvu
