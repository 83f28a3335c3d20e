/*
 * Passes each reported outcome on to one shared mirror list.
 */
#include "services/mirror_markers.h"

#include "utils/spawn_detached.h"

namespace marvu {

MirrorMarkers mirrorMarkers(const std::shared_ptr<MirrorService> &mirrors)
{
    // Filled by position: all three have one type, so swapped entries would still compile.
    return {
        [mirrors](const QString &base) { mirrors->markFailed(base); },
        [mirrors](const QString &base) { mirrors->markFailed(base, false); },
        [mirrors](const QString &base) { spawnDetached(mirrors->markSucceeded(base)); },
    };
}

}  // namespace marvu
