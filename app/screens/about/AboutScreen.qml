import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The product and its version, and the update check. Seven taps on the version open the log viewer.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    AboutScreenModel {
        id: vm
    }

    Component {
        id: busySpinner

        CircularProgress {
            objectName: "updateSpinner"
            size: 20
            strokeWidth: 2
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.aboutTitle
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 48
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12

            AppLogo {
                Layout.alignment: Qt.AlignHCenter
                size: 88
            }

            Text {
                objectName: "productName"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.appTitle
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.Bold
                color: AppThemeX.colors.onSurface
            }

            // The whole area of the version takes taps; intermediate taps show nothing.
            Item {
                objectName: "versionText"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: version.implicitWidth + 32
                implicitHeight: version.implicitHeight + 12
                Accessible.role: Accessible.StaticText
                Accessible.name: version.text

                Text {
                    id: version

                    anchors.centerIn: parent
                    text: vm.versionText
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: AppThemeX.colors.onSurfaceVariant
                }

                TapHandler {
                    onTapped: vm.versionTapped()
                }
            }

            SettingsGroup {
                Layout.fillWidth: true
                Layout.topMargin: 24

                SettingsTile {
                    objectName: "checkUpdatesTile"
                    icon: "system_update"
                    title: L10n.texts.aboutCheckUpdates
                    subtitle: vm.updateOffered ? L10n.texts.aboutUpdateAvailable : L10n.texts.aboutUpToDate
                    iconColor: vm.updateOffered ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
                    tappable: !vm.busy
                    trailing: vm.busy ? busySpinner : null
                    onTapped: vm.checkForUpdates()
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
