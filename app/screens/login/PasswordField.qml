import QtQuick
import QtQuick.Controls
import Marvu

// A password field shown as "•" until its eye is pressed; the eye is crossed out while hidden.
FilledTextField {
    id: field

    property bool hidden: true

    signal eyeToggled()

    echoMode: hidden ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    rightPadding: 48

    MaterialIcon {
        objectName: "passwordEye"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: field.hidden ? "visibility_off" : "visibility"
        size: 22
        color: AppThemeX.colors.onSurfaceVariant

        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            onClicked: field.eyeToggled()
        }
    }
}
