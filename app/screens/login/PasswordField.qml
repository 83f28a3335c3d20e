import QtQuick
import QtQuick.Controls
import Marvu

// A password field shown as "•" until its eye is pressed; the eye is crossed out while hidden.
// Screen readers get what the screen shows, never the clear text behind the dots.
FilledTextField {
    id: field

    property bool hidden: true

    signal eyeToggled()

    echoMode: hidden ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    rightPadding: 48
    Accessible.role: Accessible.EditableText

    ItemAccessibility {
        item: field
        masked: true
    }

    IconButton {
        objectName: "passwordEye"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        glyph: field.hidden ? "visibility_off" : "visibility"
        iconSize: 22
        iconColor: AppThemeX.colors.onSurfaceVariant
        text: field.hidden ? L10n.texts.loginShowPassword : L10n.texts.loginHidePassword
        onClicked: field.eyeToggled()
    }
}
