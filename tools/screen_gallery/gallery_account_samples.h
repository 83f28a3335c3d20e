#pragma once

#include "state/provider_override.h"

#include <QStringList>

#include <vector>

namespace marvu {

// The account pages' sample data: a device list with this computer, a phone and a web login, and an
// update on offer.
void addAccountSamples(std::vector<ProviderOverride> &overrides);

// The proxy engine's lines the log page shows, with a warning and an error.
QStringList galleryEngineLog();

}  // namespace marvu
