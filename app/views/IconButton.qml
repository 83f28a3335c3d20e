import QtQuick
import QtQuick.Controls
import Marvu

// A button that shows only an icon. `text` names it for screen readers and in its tooltip; Tab
// reaches it, Space and Enter press it, and a ring shows the keyboard focus.
AbstractButton {
    id: button

    property string glyph
    property color iconColor: AppThemeX.colors.onSurface
    property real iconSize: 24
    property bool dot: false

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    ToolTip.visible: hovered && text !== ""
    ToolTip.delay: 600
    ToolTip.text: text

    background: FocusRing {
        control: button
        inset: 0
        radius: width / 2
    }

    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            name: button.glyph
            size: button.iconSize
            color: button.iconColor
        }

        Rectangle {
            objectName: "iconButtonDot"
            visible: button.dot
            x: parent.width / 2 + 6
            y: parent.height / 2 - 12
            width: 8
            height: 8
            radius: 4
            color: AppThemeX.palette.danger
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    ItemAccessibility {
        item: button
    }
}
