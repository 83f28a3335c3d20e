import QtQuick
import QtQuick.Layouts
import Marvu

// A row of segments, one selected: primary background with on-primary text when selected,
// transparent with on-surface-variant text otherwise, outlined in the palette's divider colour.
Rectangle {
    id: root

    property var segments: []
    property int currentIndex: 0

    signal activated(int index)

    implicitHeight: 40
    implicitWidth: row.implicitWidth
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: AppThemeX.palette.divider

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        Repeater {
            model: root.segments

            Rectangle {
                required property int index
                required property string modelData
                readonly property bool selected: index === root.currentIndex

                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: label.implicitWidth + 32
                radius: height / 2
                color: selected ? AppThemeX.colors.primary : "transparent"

                Text {
                    id: label

                    anchors.centerIn: parent
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: parent.selected ? AppThemeX.colors.onPrimary : AppThemeX.colors.onSurfaceVariant
                }

                TapHandler {
                    onTapped: root.activated(index)
                }
            }
        }
    }
}
