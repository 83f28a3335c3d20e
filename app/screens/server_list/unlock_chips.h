#pragma once

#include <QStringList>

namespace marvu {

// The chips of a node's verified streaming unlocks: the first three tags by their display names
// (an unknown tag with its first letter upper-cased), then "+N" for the rest.
QStringList unlockChips(const QStringList &tags);

}  // namespace marvu
