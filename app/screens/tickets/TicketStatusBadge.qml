import QtQuick
import Marvu

// A ticket's status as a small label on a light tint of its colour.
Rectangle {
    id: badge

    property string text
    property string tone: "primary"
    readonly property color toneColor: {
        switch (tone) {
        case "warning":
            return AppThemeX.statusText.warning
        case "success":
            return AppThemeX.statusText.success
        case "muted":
            return AppThemeX.colors.onSurfaceVariant
        default:
            return AppThemeX.colors.primary
        }
    }

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: Qt.rgba(toneColor.r, toneColor.g, toneColor.b, 0.12)

    Text {
        id: label

        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: badge.toneColor
    }
}
