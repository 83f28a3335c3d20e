import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material.impl
import Marvu

// The brand call to action. `enabled: false` stands for a button without an action; while `loading`
// it has the disabled look with only a spinner and ignores taps and keys. Without `inset` the button
// fills the width it is given. It takes the keyboard focus by Tab; Space and Enter press it.
FocusScope {
    id: root

    property string label
    property string icon
    property bool loading: false
    property real inset: -1
    property real borderRadius: 14

    readonly property bool active: enabled && !loading
    readonly property bool hasInset: inset >= 0

    signal clicked()

    implicitHeight: 52
    implicitWidth: content.implicitWidth + 2 * (hasInset ? inset : 16)
    Layout.fillWidth: !hasInset

    AbstractButton {
        id: button
        objectName: "button"

        anchors.fill: parent
        focus: true
        enabled: !root.loading
        text: root.label
        Accessible.name: root.label
        onClicked: root.clicked()

        background: Item {
            RoundedGradientRect {
                anchors.fill: parent
                visible: root.active
                startColor: "#16307A"
                endColor: "#1565C0"
                radius: root.borderRadius
            }

            Rectangle {
                objectName: "disabledBackground"
                anchors.fill: parent
                visible: !root.active
                color: AppThemeX.colors.surfaceContainerHighest
                radius: root.borderRadius
            }

            Ripple {
                anchors.fill: parent
                clipRadius: root.borderRadius
                pressed: button.pressed
                anchor: button
                active: button.pressed
                color: Qt.rgba(1, 1, 1, 0.24)
            }

            FocusRing {
                control: button
                radius: root.borderRadius - inset
            }
        }

        contentItem: Item {
            RowLayout {
                objectName: "content"
                id: content

                anchors.centerIn: parent
                spacing: 8
                visible: !root.loading

                MaterialIcon {
                    visible: root.icon !== ""
                    name: root.icon
                    size: 20
                    color: root.active ? "white" : AppThemeX.colors.onSurfaceVariant
                }

                Text {
                    text: root.label
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: root.active ? "white" : AppThemeX.colors.onSurfaceVariant
                }
            }

            CircularProgress {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: root.loading
                size: 20
                strokeWidth: 2
                color: "white"
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        ItemAccessibility {
            item: button
        }
    }
}
