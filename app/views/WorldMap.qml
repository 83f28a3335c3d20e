import QtQuick
import Marvu

// The world with a dot per country that has nodes. The home card shows it as a fixed preview around
// the pin; the full-screen page sets `interactive` for zoom and pan. A tap (press and release without
// a drag) near a dot hands that dot's node id to the owner through `dotTapped`.
Item {
    id: root

    property bool interactive: false
    readonly property alias model: mapModel
    // The picture on screen is drawn from the SVG itself for the current view.
    readonly property alias sharp: picture.sharp
    signal dotTapped(string serverId)

    clip: true

    WorldMapModel {
        id: mapModel
        interactive: root.interactive
        dark: AppThemeX.dark
        viewWidth: root.width
        viewHeight: root.height
    }

    // The sea fills the picture wherever the world does not reach. Until the first picture comes
    // there is nothing to show: the start's first frame draws no map at all.
    WorldMapPicture {
        id: picture
        objectName: "worldMapPicture"
        anchors.fill: parent
        visible: hasPicture
        fillColor: mapModel.backgroundColor
        source: mapModel.mapSource
        viewScale: mapModel.viewScale
        viewX: mapModel.viewX
        viewY: mapModel.viewY
    }

    WorldMapOverlay {
        id: overlay
        objectName: "worldMapOverlay"
        anchors.fill: parent
        model: mapModel
        // The first pin shows in place; later moves glide.
        property bool glide: false
        // Rests while the map is hidden (another tab or page above it): each tick draws a frame.
        pulsing: mapModel.pulseRunning && root.visible
        pinX: mapModel.pinX
        pinY: mapModel.pinY
        Behavior on pinX { enabled: overlay.glide; NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
        Behavior on pinY { enabled: overlay.glide; NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
    }

    Connections {
        target: mapModel
        function onPinChanged() {
            if (mapModel.hasPin)
                Qt.callLater(() => overlay.glide = true)
        }
    }

    TapHandler {
        objectName: "worldMapTap"
        onTapped: (eventPoint) => {
            const serverId = mapModel.dotIdAt(eventPoint.position.x, eventPoint.position.y)
            if (serverId !== "")
                root.dotTapped(serverId)
        }
    }

    DragHandler {
        id: drag
        enabled: root.interactive
        target: null
        property vector2d last: Qt.vector2d(0, 0)
        onActiveChanged: last = Qt.vector2d(0, 0)
        onTranslationChanged: {
            if (!active)
                return
            mapModel.panBy(translation.x - last.x, translation.y - last.y)
            last = translation
        }
    }

    PinchHandler {
        enabled: root.interactive
        target: null
        property real last: 1
        onActiveChanged: last = scale
        onScaleChanged: {
            if (!active || last <= 0)
                return
            mapModel.zoomAt(centroid.position.x, centroid.position.y, scale / last)
            last = scale
        }
    }

    WheelHandler {
        enabled: root.interactive
        target: null
        onWheel: (event) => mapModel.zoomAt(event.x, event.y, Math.pow(2, event.angleDelta.y / 480))
    }

    Component.onCompleted: {
        if (mapModel.hasPin)
            overlay.glide = true
        if (root.interactive)
            Qt.callLater(mapModel.showStartView)
    }
}
