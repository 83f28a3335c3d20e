import QtQuick
import QtQuick.Layouts
import Marvu

// Markdown text in the theme's body type; links open in the browser (https, http and mailto only),
// images load from the network (through the engine's ImageNetworkFactory) with a spinner while
// loading and a labelled box when they fail.
// `backgroundColor` is the colour the view sits on, used to round the images' corners.
Column {
    id: root

    property string markdown
    property bool selectable: false
    property color backgroundColor: AppThemeX.colors.surface

    MarkdownDocument {
        id: document

        markdown: root.markdown
        linkColor: AppThemeX.colors.primary
    }

    Repeater {
        model: document.blocks

        Loader {
            required property var modelData

            width: root.width
            sourceComponent: modelData.kind === "image" ? imageBlock : textBlock
            onLoaded: item.block = modelData
        }
    }

    Component {
        id: textBlock

        TextEdit {
            property var block

            text: block ? block.html : ""
            textFormat: TextEdit.RichText
            readOnly: true
            selectByMouse: root.selectable
            wrapMode: TextEdit.Wrap
            objectName: "markdownText"
            // The body-medium text style: 14 px, regular weight, 0.25 px letter spacing.
            font.pixelSize: 14
            font.weight: Font.Normal
            font.letterSpacing: 0.25
            color: AppThemeX.colors.onSurface
            selectionColor: AppThemeX.colors.primaryContainer
            selectedTextColor: AppThemeX.colors.onPrimaryContainer
            onLinkActivated: link => ExternalLinks.open(link)

            HoverHandler {
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }
    }

    Component {
        id: imageBlock

        Item {
            id: imageItem

            property var block
            readonly property bool failed: !block || block.source === "" || image.status === Image.Error

            implicitHeight: 12 + (failed ? fallbackBox.height
                                         : image.status === Image.Ready ? image.height : 100)

            Image {
                id: image

                y: 6
                width: Math.min(imageItem.width, implicitWidth)
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                visible: status === Image.Ready
                source: imageItem.block ? imageItem.block.source : ""
                asynchronous: true
                cache: true
                fillMode: Image.PreserveAspectFit

                CornerMask {
                    anchors.fill: parent
                    color: root.backgroundColor
                    radius: 8
                }
            }

            Item {
                y: 6
                width: parent.width
                height: 100
                visible: !imageItem.failed && image.status !== Image.Ready

                CircularProgress {
                    anchors.centerIn: parent
                    strokeWidth: 2
                    size: 28
                }
            }

            Rectangle {
                id: fallbackBox

                y: 6
                width: fallbackRow.implicitWidth + 24
                height: fallbackRow.implicitHeight + 20
                visible: imageItem.failed
                radius: 8
                color: AppThemeX.colors.surfaceContainerHighest

                RowLayout {
                    id: fallbackRow

                    anchors.centerIn: parent
                    spacing: 8

                    MaterialIcon {
                        name: "image_not_supported"
                        size: 18
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Text {
                        objectName: "imageFallbackText"
                        text: imageItem.block && imageItem.block.alt !== "" ? imageItem.block.alt
                                                                              : L10n.texts.imageFallback
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }
            }
        }
    }
}
