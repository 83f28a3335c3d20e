import QtQuick
import QtQuick.Controls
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

            AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool selected: index === root.currentIndex

                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: label.implicitWidth + 32
                text: modelData
                checkable: false
                checked: selected
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: root.activated(index)

                ItemAccessibility {
                    item: segment
                }

                background: Rectangle {
                    radius: height / 2
                    color: segment.selected ? AppThemeX.colors.primary : "transparent"

                    FocusRing {
                        control: segment
                        inset: 2
                        radius: height / 2
                    }
                }

                contentItem: Text {
                    id: label

                    text: segment.modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: segment.selected ? AppThemeX.colors.onPrimary : AppThemeX.colors.onSurfaceVariant
                }
            }
        }
    }
}
