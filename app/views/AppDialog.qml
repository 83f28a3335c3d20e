import QtQuick
import QtQuick.Controls
import Marvu

// The frame of every centred dialog: a rounded surface over a dimmed window, at most `preferredWidth`
// wide. A dialog gives its contentItem and ends with `finished(result)`.
Popup {
    property real preferredWidth: 400

    signal finished(var result)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(preferredWidth, parent ? parent.width - 48 : preferredWidth)
    modal: true
    padding: 24

    background: Rectangle {
        radius: 16
        color: AppThemeX.colors.surface
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }
}
