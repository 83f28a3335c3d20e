import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// One signed-in device: platform avatar, label with its badges, the details line and the row's menu.
AppCard {
    id: tile

    property var device

    signal renameRequested(string deviceId)
    signal signOutRequested(string deviceId)

    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        Rectangle {
            objectName: "deviceAvatar"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: tile.device.isCurrent ? AppThemeX.colors.primaryContainer : AppThemeX.colors.surfaceContainerHighest

            MaterialIcon {
                objectName: "deviceIcon"
                anchors.centerIn: parent
                name: tile.device.icon
                size: 22
                color: tile.device.isCurrent ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    objectName: "deviceLabel"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: tile.device.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: AppThemeX.colors.onSurface
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Chip {
                    objectName: "thisDeviceBadge"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: tile.device.isCurrent
                    text: L10n.texts.devicesThisDevice
                    textColor: AppThemeX.colors.primary
                }

                Chip {
                    objectName: "webLoginBadge"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: tile.device.isWeb
                    text: L10n.texts.devicesWebLogin
                    textColor: AppThemeX.colors.onSurfaceVariant
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            Text {
                objectName: "deviceSubtitle"
                Layout.fillWidth: true
                text: tile.device.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ToolButton {
            id: menuButton

            objectName: "deviceMenuButton"
            Accessible.name: L10n.texts.devicesMenu
            // Every tile has this button: its description says whose menu a reader is on.
            Accessible.description: tile.device.label
            contentItem: MaterialIcon {
                name: "more_vert"
                size: 22
                color: AppThemeX.colors.onSurfaceVariant
            }
            onClicked: menu.open()

            Menu {
                id: menu

                objectName: "deviceMenu"
                // Opens leftwards from the button at the tile's end, inside the window.
                x: parent.width - width
                y: parent.height
                // Closed by Escape or a tap outside, the menu leaves the keyboard with the window.
                onClosed: {
                    const current = menuButton.Window.activeFocusItem
                    if (!current || current === menuButton.Window.contentItem)
                        menuButton.forceActiveFocus()
                }

                MenuItem {
                    objectName: "renameAction"
                    text: L10n.texts.devicesRename
                    // The dialog gives the keyboard back to whatever had it: the button, not this item.
                    onTriggered: {
                        menuButton.forceActiveFocus()
                        tile.renameRequested(tile.device.deviceId)
                    }
                }

                MenuItem {
                    objectName: "signOutAction"
                    visible: !tile.device.isCurrent
                    height: visible ? implicitHeight : 0
                    text: L10n.texts.devicesSignOut
                    M.Material.foreground: AppThemeX.statusText.danger
                    onTriggered: {
                        menuButton.forceActiveFocus()
                        tile.signOutRequested(tile.device.deviceId)
                    }
                }
            }
        }
    }
}
