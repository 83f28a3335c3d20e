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

        objectName: "messageBubble"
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
                visible: bubble.row.content === "image"
                Layout.preferredWidth: bubble.maxWidth - 24
                spacing: 6

                Repeater {
                    model: bubble.row.content === "image" ? bubble.row.imageUrls : []

                    Item {
                        required property string modelData

                        width: 100
                        height: 100

                        Image {
                            id: thumbnail

                            anchors.fill: parent
                            source: modelData
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }

                        Rectangle {
                            anchors.fill: parent
                            visible: thumbnail.status === Image.Error || modelData === ""
                            color: AppThemeX.colors.surfaceContainerHighest

                            MaterialIcon {
                                anchors.centerIn: parent
                                name: "broken_image"
                                color: AppThemeX.colors.onSurfaceVariant
                            }
                        }

                        TapHandler {
                            onTapped: bubble.imageTapped(modelData)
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
