import QtQuick
import Marvu

// A card of settings rows with dividers between the shown ones, shadowed in the light theme and
// outlined in the dark one. Put SettingsTile items inside; their ripples keep to the card's corners.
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

    // The rows the column lays out: shown and not empty (a Repeater among them takes no room).
    readonly property var shownRows: {
        const rows = []
        for (let i = 0; i < column.visibleChildren.length; ++i) {
            if (column.visibleChildren[i].height > 0)
                rows.push(column.visibleChildren[i])
        }
        return rows
    }

    Item {
        anchors.fill: parent
        clip: true

        Column {
            id: column
            objectName: "settingsGroupRows"

            readonly property real cornerRadius: 16
            readonly property Item firstRow: root.shownRows.length > 0 ? root.shownRows[0] : null
            readonly property Item lastRow: root.shownRows.length > 0 ? root.shownRows[root.shownRows.length - 1] : null

            width: root.width
            spacing: 1
        }
    }

    Repeater {
        model: Math.max(0, root.shownRows.length - 1)

        Rectangle {
            objectName: "divider"
            x: 58
            y: root.shownRows[index + 1].y - 1
            width: root.width - 58
            height: 1
            color: AppThemeX.palette.divider
        }
    }
}
