import QtQuick
import QtQuick.Controls
import Marvu

// The frame of every centred dialog: a rounded surface over a dimmed window, at most `preferredWidth`
// wide, holding the keyboard while open. A dialog gives its contentItem and ends with `finished(result)`.
ModalPopup {
    property real preferredWidth: 400

    signal finished(var result)

    anchors.centerIn: parent
    width: Math.min(preferredWidth, parent ? parent.width - 48 : preferredWidth)
    padding: 24

    background: Rectangle {
        radius: 16
        color: AppThemeX.colors.surface
    }
}
