import QtQuick
import Marvu

// A node health warning: the label in the warning colour on a faint fill of it, in a thin ring.
Rectangle {
    id: badge

    property string label
    property real fontSize: 11

    readonly property color tone: AppThemeX.palette.warning

    implicitWidth: text.implicitWidth + 12
    implicitHeight: text.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.5)

    Text {
        id: text

        anchors.centerIn: parent
        text: badge.label
        textFormat: Text.PlainText
        font.pixelSize: badge.fontSize
        font.weight: Font.DemiBold
        color: AppThemeX.statusText.warning
    }
}
