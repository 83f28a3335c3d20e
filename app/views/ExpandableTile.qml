import QtQuick
import QtQuick.Layouts
import Marvu

// A row with a title that opens to show its content below; closed at first. The content is
// given as a component so nothing of it is made while the tile is closed.
ColumnLayout {
    id: tile

    property string title
    property string icon
    property color titleColor: AppThemeX.colors.onSurface
    property bool expanded: false
    property Component content

    spacing: 0

    Item {
        Layout.fillWidth: true
        implicitHeight: Math.max(40, header.implicitHeight + 16)

        RowLayout {
            id: header

            anchors.fill: parent
            spacing: 8

            MaterialIcon {
                visible: tile.icon !== ""
                name: tile.icon
                size: 18
                color: tile.titleColor
            }

            Text {
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.Medium
                color: tile.titleColor
            }

            MaterialIcon {
                name: tile.expanded ? "expand_less" : "expand_more"
                size: 20
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        TapHandler {
            onTapped: tile.expanded = !tile.expanded
        }
    }

    Loader {
        Layout.fillWidth: true
        active: tile.expanded
        visible: active
        sourceComponent: tile.content
    }
}
