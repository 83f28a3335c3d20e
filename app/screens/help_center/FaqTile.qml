import QtQuick
import QtQuick.Layouts
import Marvu

// One FAQ entry: its question with a chevron, and the answer in Markdown below it when open.
Rectangle {
    id: tile

    property string title
    property string content
    property bool expanded: false

    signal toggled()

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: AppThemeX.colors.surface
    border.width: AppThemeX.dark ? 1 : 0
    border.color: AppThemeX.palette.divider

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: AppThemeX.colors.onSurface
            }

            MaterialIcon {
                name: tile.expanded ? "expand_less" : "expand_more"
                size: 20
                color: AppThemeX.colors.onSurfaceVariant
            }

            TapHandler {
                onTapped: tile.toggled()
            }
        }

        Loader {
            Layout.fillWidth: true
            active: tile.expanded
            visible: active
            sourceComponent: MarkdownView {
                markdown: tile.content
                selectable: true
            }
        }
    }
}
