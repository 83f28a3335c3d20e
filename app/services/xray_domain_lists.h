#pragma once

#include <QStringList>

namespace marvu {

// The advertising and telemetry domains that enhanced blocking sends to the block outbound, in their
// fixed order (12).
const QStringList &enhancedBlockDomains();

// The mainland-China service domains that smart route sends direct (73); the routing list adds the
// ".cn" pattern after them.
const QStringList &mainlandDomains();

}  // namespace marvu
