import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The node the connection uses or will use; the whole card opens the server list. `card` is the
// map of the view model's server card content.
AbstractButton {
    id: root

    property var card: ({})

    readonly property bool fastest: card.fastest === undefined || card.fastest

    implicitHeight: 76
    Accessible.role: Accessible.Button
    Accessible.name: (card.title || "") + (card.subtitle ? ", " + card.subtitle : "")

    background: Item {
        BoxShadow {
            visible: !AppThemeX.dark
            x: -2 * blur
            y: -2 * blur + 3
            width: parent.width + 4 * blur
            height: parent.height + 4 * blur
            color: AppThemeX.palette.shadow
            radius: 16
            blur: 12
            // The card below hides the shadow under it.
            covered: Qt.rect(-x, -y, parent.width, parent.height)
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: AppThemeX.colors.surface
            border.width: AppThemeX.dark ? 1 : 0
            border.color: AppThemeX.palette.divider
        }

        FocusRing {
            control: root
            radius: 19
        }
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.leftMargin: 14
            implicitWidth: 44
            implicitHeight: 44

            AppLogo {
                objectName: "cardLogo"
                anchors.fill: parent
                visible: root.fastest
                size: 44
            }

            Rectangle {
                anchors.fill: parent
                visible: !root.fastest
                radius: 12
                color: AppThemeX.colors.surfaceContainerHighest

                CountryFlag {
                    anchors.centerIn: parent
                    code: root.card.flagCode || ""
                    fallback: root.card.flagEmoji || ""
                    size: 22
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                spacing: 6

                Text {
                    text: L10n.texts.homeServerLocation
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.letterSpacing: 1.2
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Rectangle {
                    objectName: "cardHealthDot"
                    visible: !root.fastest
                    width: 7
                    height: 7
                    radius: 3.5
                    color: root.card.dotRole ? AppThemeX.palette[root.card.dotRole] : "transparent"
                }

                DegradedBadge {
                    objectName: "cardBadge"
                    visible: !!root.card.badge
                    label: root.card.badge || ""
                    fontSize: 9
                }
            }

            Text {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: root.card.title || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
                font.bold: true
                color: AppThemeX.colors.onSurface
            }

            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: root.card.subtitle || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        MaterialIcon {
            Layout.rightMargin: 12
            name: "chevron_right"
            size: 24
            color: AppThemeX.colors.onSurfaceVariant
            opacity: root.card.connected ? 0.35 : 0.6
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    ItemAccessibility {
        item: root
    }
}
