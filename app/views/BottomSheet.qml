import QtQuick
import QtQuick.Controls
import Marvu

// A modal sheet rising from the bottom edge, on the surface colour with rounded top corners, holding
// the keyboard while open. It reports its choice with `finished(result)` (the DialogHost protocol).
// A sheet that is not `dismissible` ignores outside taps and Escape: only its own content closes it.
ModalPopup {
    id: sheet

    property bool dismissible: true
    default property alias content: body.data

    signal finished(var result)

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(560, parent.width) : 560
    height: Math.min(body.implicitHeight + topPadding + bottomPadding, parent ? parent.height * 0.9 : body.implicitHeight)
    padding: 24
    topPadding: 28
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppThemeX.colors.surface
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            color: AppThemeX.colors.surface
        }
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    contentItem: Flickable {
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body

            width: parent.width
            spacing: 12
        }
    }
}
