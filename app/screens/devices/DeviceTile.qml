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
                }

                Chip {
                    objectName: "thisDeviceBadge"
                    visible: tile.device.isCurrent
                    text: L10n.texts.devicesThisDevice
                    textColor: AppThemeX.colors.primary
                }

                Chip {
                    objectName: "webLoginBadge"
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
            }
        }

        ToolButton {
            objectName: "deviceMenuButton"
            Accessible.name: L10n.texts.devicesMenu
            contentItem: MaterialIcon {
                name: "more_vert"
                size: 22
                color: AppThemeX.colors.onSurfaceVariant
            }
            onClicked: menu.open()

            Menu {
                id: menu

                objectName: "deviceMenu"
                y: parent.height

                MenuItem {
                    objectName: "renameAction"
                    text: L10n.texts.devicesRename
                    onTriggered: tile.renameRequested(tile.device.deviceId)
                }

                MenuItem {
                    objectName: "signOutAction"
                    visible: !tile.device.isCurrent
                    height: visible ? implicitHeight : 0
                    text: L10n.texts.devicesSignOut
                    M.Material.foreground: AppThemeX.statusText.danger
                    onTriggered: tile.signOutRequested(tile.device.deviceId)
                }
            }
        }
    }
}
