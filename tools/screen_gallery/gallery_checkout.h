#pragma once

#include "state/provider_override.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace marvu {

// The checkout sheets' payments API: a payment service over a client that answers like the backend
// without a network. The plan "gallery_slow" is never answered within the request's limit (the page
// stays on "Creating order…"), "gallery_unreachable" cannot reach the backend, and every other plan
// gets a pending order with a payment link; an SVIP plan also gets an upgrade quote.
std::vector<ProviderOverride> galleryCheckoutOverrides();

// The checkout's construction values for the sheet named `sheet`; empty for any other sheet.
QVariantMap checkoutSheetProperties(const QString &sheet);

}  // namespace marvu
