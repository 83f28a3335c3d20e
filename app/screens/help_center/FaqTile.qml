import QtQuick
import QtQuick.Controls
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

    // Beneath the question row: a tap there, Space or Enter, or a screen reader's press opens or
    // closes the answer.
    AbstractButton {
        id: question

        objectName: "faqQuestion"
        width: tile.width
        height: questionRow.height + 2 * column.anchors.margins
        focusPolicy: Qt.StrongFocus
        Accessible.name: tile.title
        Accessible.checkable: true
        Accessible.checked: tile.expanded
        onClicked: tile.toggled()

        background: FocusRing {
            control: question
            inset: 0
            radius: tile.radius
        }
        contentItem: Item {}
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            id: questionRow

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
