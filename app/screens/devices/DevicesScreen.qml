import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// The devices signed in to the account: rename any, sign out any but this one, or all others.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    DevicesScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.devicesTitle
            scrolledUnder: list.visible && !list.atYBeginning
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CircularProgress {
                objectName: "devicesSpinner"
                anchors.centerIn: parent
                visible: vm.phase === "loading"
            }

            ColumnLayout {
                objectName: "devicesFailure"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: vm.phase === "error"
                spacing: 12

                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.texts.devicesLoadFailed
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Button {
                    objectName: "retryButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.texts.devicesRetry
                    flat: true
                    M.Material.foreground: AppThemeX.colors.primary
                    background: Rectangle {
                        implicitHeight: 40
                        radius: 20
                        color: "transparent"
                        border.width: 1
                        border.color: AppThemeX.colors.outline
                    }
                    onClicked: vm.reload()
                }
            }

            RefreshableList {
                id: list

                objectName: "deviceList"
                anchors.fill: parent
                visible: vm.phase === "data"
                topMargin: 16
                bottomMargin: 16
                leftMargin: 16
                rightMargin: 16
                model: vm.phase === "data" ? vm.rows : []
                onRefreshRequested: vm.reload()

                delegate: DeviceTile {
                    required property var modelData

                    objectName: "deviceTile"
                    width: ListView.view.width - 32
                    device: modelData
                    onRenameRequested: deviceId => vm.rename(deviceId)
                    onSignOutRequested: deviceId => vm.confirmRemove(deviceId)
                }

                // Below the rows; an empty list shows nothing but itself.
                footer: ColumnLayout {
                    width: list.width - 32
                    spacing: 12

                    Item {
                        Layout.preferredHeight: 4
                    }

                    Button {
                        id: signOutOthers

                        objectName: "signOutOthersButton"
                        Layout.fillWidth: true
                        visible: vm.showSignOutOthers
                        flat: true
                        text: L10n.texts.devicesSignOutOthers
                        Accessible.name: text
                        onClicked: vm.confirmLogoutOthers()
                        contentItem: RowLayout {
                            spacing: 8

                            Item {
                                Layout.fillWidth: true
                            }

                            MaterialIcon {
                                name: "logout"
                                size: 20
                                color: AppThemeX.palette.danger
                            }

                            Text {
                                text: signOutOthers.text
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: AppThemeX.statusText.danger
                            }

                            Item {
                                Layout.fillWidth: true
                            }
                        }
                        background: Rectangle {
                            implicitHeight: 48
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: AppThemeX.palette.danger
                        }
                    }

                    RowLayout {
                        objectName: "webInfoRow"
                        Layout.fillWidth: true
                        visible: vm.showWebInfo
                        spacing: 8

                        MaterialIcon {
                            name: "info"
                            size: 18
                            color: AppThemeX.colors.onSurfaceVariant
                        }

                        Text {
                            Layout.fillWidth: true
                            text: L10n.texts.devicesWebInfo
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
}
