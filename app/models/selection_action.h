#pragma once

#include "models/server.h"

namespace marvu {

// What a fresh node list does to the remembered selection.
enum class SelectionAction { none, clear, replace, markOffline };

// none without a selection; markOffline when the node left the list; clear when the fresh copy is
// locked or lacks uuid, ip or port; replace otherwise.
inline SelectionAction decideSelectionAction(const Server *current, const Server *fresh)
{
    if (!current)
        return SelectionAction::none;
    if (!fresh)
        return SelectionAction::markOffline;
    if (fresh->locked || !fresh->uuid || !fresh->ip || !fresh->port)
        return SelectionAction::clear;
    return SelectionAction::replace;
}

}  // namespace marvu
