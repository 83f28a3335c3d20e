import QtQuick
import QtQuick.Layouts
import Marvu

// The connection's speeds: download at the left end, upload at the right end.
RowLayout {
    id: bar

    property string downloadText
    property string uploadText

    component StatItem: RowLayout {
        id: item

        property string icon
        property color iconColor
        property string label
        property string value

        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: item.label + " " + item.value

        MaterialIcon {
            name: item.icon
            size: 18
            color: item.iconColor
        }

        ColumnLayout {
            spacing: 0

            Text {
                text: item.label
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.letterSpacing: 1.2
                color: AppThemeX.colors.onSurfaceVariant
            }

            Text {
                objectName: item.objectName + "Value"
                text: item.value
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.bold: true
                color: AppThemeX.colors.onSurface
            }
        }
    }

    StatItem {
        objectName: "statsDown"
        icon: "arrow_downward"
        iconColor: "#64B5F6"
        label: L10n.texts.homeStatsDown
        value: bar.downloadText
    }

    Item {
        Layout.fillWidth: true
    }

    StatItem {
        objectName: "statsUp"
        icon: "arrow_upward"
        iconColor: "#EF9A9A"
        label: L10n.texts.homeStatsUp
        value: bar.uploadText
    }
}
