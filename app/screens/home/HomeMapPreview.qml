import QtQuick
import Marvu

// Stands in for the world map's preview until the map view joins the home screen: the card's size
// in the map's background colour. `dotTapped(serverId)` is the dot-tap callback.
Item {
    id: preview

    signal dotTapped(string serverId)

    objectName: "mapPreview"
    clip: true

    Rectangle {
        anchors.fill: parent
        color: AppThemeX.dark ? "#0C111D" : "#C8DFF0"
    }
}
