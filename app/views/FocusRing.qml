import QtQuick
import Marvu

// The visible keyboard focus of a control: a ring in the primary colour around it (inside its edge
// with a positive `inset`), shown while the control has focus from the keyboard, not from a tap.
Rectangle {
    property Item control
    property real inset: -3

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: inset
    visible: control !== null && control.visualFocus
    color: "transparent"
    border.width: 2
    border.color: AppThemeX.dark ? AppThemeX.palette.brandAccent : AppThemeX.colors.primary
}
