import QtQuick
import QtQuick.Controls
import Marvu

// The full-screen world map: zoom, pan, and a tapped dot connects and closes the page.
Page {
    id: screen

    title: L10n.texts.homeFullScreenMap

    WorldMapScreenModel {
        id: viewModel
    }

    background: Rectangle {
        color: map.model.backgroundColor
    }

    // Escape closes the page as its close button does; an open dialog takes it first.
    Shortcut {
        sequence: "Escape"
        enabled: screen.StackView.status === StackView.Active
        onActivated: viewModel.close()
    }

    WorldMap {
        id: map
        objectName: "worldMap"
        anchors.fill: parent
        interactive: true
        onDotTapped: serverId => viewModel.selectDot(serverId)
    }

    RoundButton {
        objectName: "worldMapCloseButton"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        width: 40
        height: 40
        padding: 0
        Accessible.name: viewModel.closeLabel
        background: Rectangle {
            radius: 20
            color: AppThemeX.dark ? Qt.rgba(1, 1, 1, 25 / 255) : Qt.rgba(0, 0, 0, 50 / 255)
            border.width: 1
            border.color: AppThemeX.dark ? Qt.rgba(1, 1, 1, 50 / 255) : Qt.rgba(0, 0, 0, 40 / 255)
        }
        contentItem: MaterialIcon {
            name: "close"
            size: 20
            color: "white"
        }
        onClicked: viewModel.close()
    }

    // Touches pass through the hint to the map.
    Rectangle {
        objectName: "worldMapHint"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.bottomMargin: 24
        height: hintText.implicitHeight + 16
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.54)
        enabled: false

        Text {
            id: hintText
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            text: viewModel.hint
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pointSize: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
        }
    }
}
