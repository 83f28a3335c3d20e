import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// One announcement: category, date and title; the plain preview when closed, the whole Markdown and
// its link when open. A tap anywhere opens or closes it.
Rectangle {
    id: card

    property var announcement

    signal toggled()
    signal linkOpened(string link)

    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: AppThemeX.colors.surface
    border.width: AppThemeX.dark ? 1 : 0
    border.color: AppThemeX.palette.divider

    // Beneath the content, so the link button takes its own taps. For the keyboard and screen readers
    // the card is one button, named by its title, that opens or closes it.
    AbstractButton {
        id: cardArea

        objectName: "cardArea"
        anchors.fill: parent
        focusPolicy: Qt.StrongFocus
        Accessible.name: card.announcement.title
        Accessible.description: [card.announcement.category, card.announcement.date,
                                 card.announcement.expanded ? "" : card.announcement.preview]
                                .filter(part => part !== "").join(", ")
        onClicked: card.toggled()

        background: FocusRing {
            control: cardArea
            inset: 0
            radius: card.radius
        }
        contentItem: Item {}
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 14
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Chip {
                visible: card.announcement.category !== ""
                text: card.announcement.category
            }

            Text {
                visible: card.announcement.date !== ""
                text: card.announcement.date
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }

            Item {
                Layout.fillWidth: true
            }

            MaterialIcon {
                name: card.announcement.expanded ? "expand_less" : "expand_more"
                size: 20
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        Text {
            Layout.fillWidth: true
            text: card.announcement.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 16
            font.weight: Font.Bold
            color: AppThemeX.colors.onSurface
        }

        Text {
            Layout.fillWidth: true
            visible: !card.announcement.expanded
            text: card.announcement.preview
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            color: AppThemeX.colors.onSurfaceVariant
        }

        Loader {
            Layout.fillWidth: true
            active: card.announcement.expanded
            visible: active
            sourceComponent: MarkdownView {
                markdown: card.announcement.content
                selectable: false
            }
        }

        Button {
            objectName: "viewDetails"
            visible: card.announcement.expanded && card.announcement.link !== ""
            flat: true
            padding: 4
            text: L10n.texts.announcementsViewDetails
            onClicked: card.linkOpened(card.announcement.link)
        }
    }
}
