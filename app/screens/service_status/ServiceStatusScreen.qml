import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Help for a user whom the service cannot reach: status channels, a recovery code, a diagnostic file.
Rectangle {
    id: page

    property alias viewModel: vm

    component Hint: Text {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppThemeX.colors.onSurfaceVariant
    }

    component ChannelRow: SettingsTile {
        property string link

        subtitle: link
        tappable: true
        longPressable: true
        trailing: Component {
            MaterialIcon {
                name: "open_in_new"
                size: 18
                color: AppThemeX.colors.onSurfaceVariant
            }
        }
    }

    color: AppThemeX.pageBackground

    ServiceStatusScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.serviceStatusTitle
            leading: BackButton {
                onClicked: vm.back()
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: 12

                Item {
                    Layout.preferredHeight: 4
                }

                Hint {
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    text: L10n.texts.serviceStatusHintChannels
                }

                SettingsGroup {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    ChannelRow {
                        objectName: "telegramRow"
                        icon: "send"
                        title: "Telegram"
                        link: vm.telegramLink
                        onTapped: vm.openLink(link)
                        onLongPressed: vm.copyLink(link)
                    }

                    ChannelRow {
                        objectName: "gitHubRow"
                        icon: "public"
                        title: "GitHub Pages"
                        link: vm.gitHubLink
                        onTapped: vm.openLink(link)
                        onLongPressed: vm.copyLink(link)
                    }
                }

                Hint {
                    Layout.topMargin: 12
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    text: L10n.texts.serviceStatusHintRestore
                }

                SettingsGroup {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    SettingsTile {
                        objectName: "restoreRow"
                        icon: "vpn_key"
                        title: L10n.texts.serviceStatusRestoreRow
                        tappable: true
                        onTapped: vm.restore()
                    }
                }

                Hint {
                    Layout.topMargin: 12
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    text: L10n.texts.serviceStatusHintExport
                }

                SettingsGroup {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    SettingsTile {
                        objectName: "exportRow"
                        icon: "share"
                        title: L10n.texts.serviceStatusExportRow
                        tappable: true
                        onTapped: vm.exportDiagnostic()
                    }
                }

                Item {
                    Layout.preferredHeight: 24
                }
            }
        }
    }
}
