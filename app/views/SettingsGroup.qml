import QtQuick
import Marvu

// A card of settings rows with dividers between them, shadowed in the light theme and outlined in
// the dark one. Put SettingsTile items inside.
Item {
    id: root

    default property alias rows: column.data

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    BoxShadow {
        visible: !AppThemeX.dark
        x: -2 * blur
        y: -2 * blur + 3
        width: root.width + 4 * blur
        height: root.height + 4 * blur
        color: AppThemeX.palette.shadow
        radius: 16
        blur: 12
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: AppThemeX.colors.surface
        border.width: AppThemeX.dark ? 1 : 0
        border.color: AppThemeX.palette.divider
    }

    Column {
        id: column

        width: root.width
        spacing: 1
    }

    Repeater {
        model: Math.max(0, column.children.length - 1)

        Rectangle {
            x: 58
            y: column.children[index + 1].y - 1
            width: root.width - 58
            height: 1
            color: AppThemeX.palette.divider
        }
    }
}
