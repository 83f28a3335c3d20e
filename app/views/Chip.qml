import QtQuick
import Marvu

// A small rounded label: text in `color` on the same colour at `tintOpacity`.
Rectangle {
    id: chip

    property string text
    property color textColor: AppThemeX.colors.primary
    property real tintOpacity: 0.14
    property bool bold: true

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(textColor.r, textColor.g, textColor.b, tintOpacity)

    Text {
        id: label

        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: chip.bold ? Font.DemiBold : Font.Normal
        color: chip.textColor
    }
}
