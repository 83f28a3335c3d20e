/*
 * Turns taps on the map page into navigation and looks its two labels up by key on each read.
 */
#include "screens/world_map/world_map_screen_model.h"

#include "views/navigator.h"

namespace marvu {

WorldMapScreenModel::WorldMapScreenModel(QObject *parent) : ScreenViewModel(parent)
{
}

WorldMapScreenModel::~WorldMapScreenModel() = default;

QString WorldMapScreenModel::hint() const
{
    return text("worldMapHint");
}

QString WorldMapScreenModel::closeLabel() const
{
    return text("worldMapClose");
}

void WorldMapScreenModel::selectDot(const QString &serverId)
{
    // The order matters: without a sign-in the tap never reaches the node action.
    if (requireSignIn() && tapListedNode(serverId))
        navigator().pop();
}

void WorldMapScreenModel::close()
{
    navigator().pop();
}

}  // namespace marvu
