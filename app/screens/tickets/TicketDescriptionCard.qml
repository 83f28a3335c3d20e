import QtQuick
import QtQuick.Layouts
import Marvu

// The ticket as it was opened: title, category, description and when.
Rectangle {
    id: card

    property var details: ({})

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: AppThemeX.colors.surface
    border.color: AppThemeX.palette.divider
    border.width: 0.5

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 16
        spacing: 6

        Text {
            Layout.fillWidth: true
            text: card.details.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.weight: Font.Bold
            color: AppThemeX.colors.onSurface
        }

        Text {
            text: card.details.category || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppThemeX.colors.onSurfaceVariant
        }

        Text {
            Layout.fillWidth: true
            text: card.details.description || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeX.colors.onSurface
        }

        Text {
            text: card.details.time || ""
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: AppThemeX.colors.onSurfaceVariant
        }
    }
}
