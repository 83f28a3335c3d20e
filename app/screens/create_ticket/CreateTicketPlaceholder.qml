import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Stands in for the ticket form: shows what the ticket would be opened with.
Rectangle {
    id: page

    property string initialCategory
    property string initialTitle
    property string initialDescription

    color: AppThemeX.pageBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: page.initialTitle
            leading: MaterialIcon {
                name: "arrow_back"
                size: 24
                color: AppThemeX.colors.onSurface

                TapHandler {
                    onTapped: AppHosts.navigator.pop()
                }
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.margins: 20
            text: L10n.texts.ticketPlaceholder + "\n\n" + page.initialDescription
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeX.colors.onSurfaceVariant
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
