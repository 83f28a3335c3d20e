import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// One message as a chat bubble: the user's on the right in the primary colour, support's on the left.
// A long press offers the message's actions (quote, recall), when it has any.
Item {
    id: bubble

    property var row: ({})
    property real maxWidth: 300
    readonly property bool fromUser: row.fromUser === true
    readonly property color textColor: fromUser ? AppThemeX.colors.onPrimary : AppThemeX.colors.onSurface
    readonly property color mutedColor: fromUser ? Qt.rgba(textColor.r, textColor.g, textColor.b, 0.75)
                                                 : AppThemeX.colors.onSurfaceVariant

    signal replyRequested(string messageId)
    signal recallRequested(string messageId)
    signal imageTapped(string url)
    signal actionsOpened

    implicitHeight: box.height + 8

    Rectangle {
        id: box

        readonly property bool hasActions: bubble.row.canReply === true || bubble.row.canRecall === true

        objectName: "messageBubble"
        // A bubble with actions is a button for the keyboard (Enter, Space or the menu key) and for
        // screen readers; the others are read as text.
        activeFocusOnTab: hasActions
        Accessible.role: hasActions ? Accessible.Button : Accessible.StaticText
        Accessible.name: (bubble.fromUser ? "" : L10n.texts.ticketMessageSupport + ": ")
                         + (bubble.row.text || "") + (bubble.row.time ? ", " + bubble.row.time : "")
        Accessible.focusable: hasActions
        Accessible.onPressAction: bubble.openActions()
        Keys.onPressed: event => {
            if ([Qt.Key_Return, Qt.Key_Enter, Qt.Key_Space, Qt.Key_Menu].includes(event.key)) {
                bubble.openActions()
                event.accepted = true
            }
        }
        anchors.right: bubble.fromUser ? parent.right : undefined
        anchors.left: bubble.fromUser ? undefined : parent.left
        width: Math.min(bubble.maxWidth, Math.max(content.implicitWidth, 60) + 24)
        height: content.implicitHeight + 20
        radius: 14
        color: bubble.fromUser ? AppThemeX.colors.primary : AppThemeX.colors.surfaceContainerHighest

        // The lower corner on the bubble's own side is less rounded.
        Rectangle {
            width: 14
            height: 14
            radius: 4
            color: box.color
            anchors.bottom: parent.bottom
            anchors.right: bubble.fromUser ? parent.right : undefined
            anchors.left: bubble.fromUser ? undefined : parent.left
        }

        ColumnLayout {
            id: content

            anchors.fill: parent
            anchors.margins: 10
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 4

            Text {
                visible: !bubble.fromUser
                text: L10n.texts.ticketMessageSupport
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: bubble.mutedColor
            }

            Rectangle {
                visible: bubble.row.hasQuote === true
                Layout.fillWidth: true
                implicitHeight: quoteText.implicitHeight + 8
                radius: 6
                color: Qt.rgba(bubble.textColor.r, bubble.textColor.g, bubble.textColor.b, 0.12)

                Text {
                    id: quoteText

                    anchors.fill: parent
                    anchors.margins: 4
                    text: bubble.row.quote || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: bubble.mutedColor
                }
            }

            Text {
                visible: bubble.row.content === "recalled"
                text: bubble.row.text || ""
                textFormat: Text.PlainText
                font.italic: true
                font.pixelSize: 14
                color: bubble.mutedColor
            }

            Text {
                objectName: "messageText"
                visible: bubble.row.content === "text"
                Layout.maximumWidth: bubble.maxWidth - 24
                // Built from escaped text with our own anchors only; anchors take the bubble's link colour.
                text: (bubble.row.html || "").replace(/<a href=/g, "<a style=\"color:" + linkColor + "\" href=")
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: bubble.textColor
                linkColor: bubble.fromUser ? AppThemeX.colors.onPrimary : AppThemeX.colors.primary
                onLinkActivated: link => ExternalLinks.open(link)
            }

            ExpandableTile {
                visible: bubble.row.content === "log"
                Layout.preferredWidth: bubble.maxWidth - 24
                icon: "terminal"
                title: L10n.texts.ticketMessageXrayLog
                titleColor: bubble.textColor
                content: Component {
                    Rectangle {
                        implicitHeight: Math.min(200, logText.implicitHeight + 16)
                        radius: 6
                        color: "#101010"

                        ScrollView {
                            anchors.fill: parent
                            anchors.margins: 8

                            TextEdit {
                                id: logText

                                text: bubble.row.text || ""
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font.family: "monospace"
                                font.pixelSize: 11
                                color: "#7CFC8A"
                            }
                        }
                    }
                }
            }

            Text {
                visible: bubble.row.content === "image" && (bubble.row.text || "") !== ""
                Layout.maximumWidth: bubble.maxWidth - 24
                text: bubble.row.text || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: bubble.textColor
            }

            Flow {
                id: thumbnails

                readonly property int count: bubble.row.content === "image" ? (bubble.row.imageUrls || []).length : 0
                readonly property int thumbnailSize: 100

                objectName: "imageThumbnails"
                visible: bubble.row.content === "image"
                // As wide as its thumbnails in one row, wrapping only where the bubble's width ends.
                Layout.preferredWidth: Math.min(bubble.maxWidth - 24,
                                                Math.max(0, count * thumbnailSize + (count - 1) * spacing))
                spacing: 6

                Repeater {
                    model: bubble.row.content === "image" ? bubble.row.imageUrls : []

                    AbstractButton {
                        id: thumbnail

                        required property string modelData

                        objectName: "imageThumbnail"
                        width: thumbnails.thumbnailSize
                        height: thumbnails.thumbnailSize
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: L10n.texts.imageFallback
                        onClicked: bubble.imageTapped(modelData)
                        // The button takes the press, so the bubble's own long press is asked for here.
                        onPressAndHold: bubble.openActions()
                        background: Item {}
                        contentItem: Item {}

                        Image {
                            id: picture

                            anchors.fill: parent
                            source: modelData
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }

                        Rectangle {
                            anchors.fill: parent
                            visible: picture.status === Image.Error || thumbnail.modelData === ""
                            color: AppThemeX.colors.surfaceContainerHighest

                            MaterialIcon {
                                anchors.centerIn: parent
                                name: "broken_image"
                                color: AppThemeX.colors.onSurfaceVariant
                            }
                        }

                        FocusRing {
                            control: thumbnail
                            inset: -2
                            radius: 4
                        }
                    }
                }
            }

            RowLayout {
                visible: bubble.row.content === "diagnostic"
                spacing: 6

                MaterialIcon {
                    name: "analytics"
                    size: 18
                    color: bubble.textColor
                }

                Text {
                    text: L10n.texts.ticketMessageDiagnostic
                    textFormat: Text.PlainText
                    font.italic: true
                    font.pixelSize: 14
                    color: bubble.textColor
                }
            }

            Text {
                Layout.alignment: Qt.AlignRight
                text: bubble.row.time || ""
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: bubble.mutedColor
            }
        }

        FocusRing {
            control: box
            radius: box.radius + 2
            visible: box.activeFocus
        }

        TapHandler {
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onLongPressed: bubble.openActions()
            onTapped: (point, button) => {
                if (button === Qt.RightButton)
                    bubble.openActions()
            }
        }
    }

    function openActions() {
        if (!row.canReply && !row.canRecall)
            return
        sheet.canReply = row.canReply
        sheet.canRecall = row.canRecall
        sheet.open()
        actionsOpened()
    }

    MessageActionSheet {
        id: sheet

        onReplyChosen: bubble.replyRequested(bubble.row.messageId)
        onRecallChosen: bubble.recallRequested(bubble.row.messageId)
    }
}
