import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Credits for VIP days: the balance, the packages with their savings and the redeem button.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    RedeemScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.redeemTitle
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: content

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16

                ReferralBlockedNotice {
                    Layout.fillWidth: true
                    visible: vm.blocked
                    message: L10n.texts.redeemBlocked
                    onAppealRequested: vm.appeal()
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 84
                    radius: 16
                    color: AppThemeX.colors.surface
                    border.color: AppThemeX.palette.divider

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12

                        MaterialIcon {
                            name: "star"
                            size: 32
                            color: AppThemeX.statusText.vip
                        }

                        Text {
                            objectName: "balance"
                            text: vm.balance
                            textFormat: Text.PlainText
                            font.pixelSize: 32
                            font.weight: Font.Bold
                            color: AppThemeX.colors.onSurface
                        }

                        Text {
                            Layout.fillWidth: true
                            text: L10n.texts.creditsEarned
                            textFormat: Text.PlainText
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }
                }

                CircularProgress {
                    Layout.alignment: Qt.AlignHCenter
                    visible: vm.packagesState === "loading"
                }

                Text {
                    objectName: "packagesMessage"
                    Layout.fillWidth: true
                    visible: vm.packagesState === "error" || vm.packagesState === "empty"
                    horizontalAlignment: Text.AlignHCenter
                    text: vm.packagesState === "empty" ? L10n.texts.redeemNoPackages : "—"
                    textFormat: Text.PlainText
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Repeater {
                    // By count, so that a choice redraws the packages instead of making them anew:
                    // the package pressed from the keyboard keeps it.
                    model: vm.packages.length

                    delegate: ChoiceButton {
                        id: tile

                        required property int index
                        readonly property var tileData: vm.packages[index] || ({})

                        objectName: "packageTile"
                        Layout.fillWidth: true
                        implicitHeight: 72
                        opacity: tileData.affordable ? 1.0 : 0.5
                        text: [tileData.days, tileData.price, tileData.saving].filter(part => !!part).join(", ")
                        selected: !!tileData.selected
                        onChosen: vm.select(tile.tileData.id)

                        background: Rectangle {
                            radius: 14
                            color: tile.selected
                                   ? Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.1)
                                   : AppThemeX.colors.surface
                            border.width: tile.selected ? 2 : 1
                            border.color: tile.selected ? AppThemeX.colors.primary : AppThemeX.palette.divider

                            FocusRing {
                                control: tile
                                radius: 17
                            }
                        }

                        contentItem: Item {
                            RowLayout {
                                anchors.fill: parent
                                anchors.margins: 14
                                spacing: 12

                                MaterialIcon {
                                    name: tile.selected ? "radio_button_checked" : "radio_button_unchecked"
                                    color: tile.selected ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2

                                    Text {
                                        Layout.fillWidth: true
                                        text: tile.tileData.days || ""
                                        textFormat: Text.PlainText
                                        font.weight: Font.Bold
                                        color: AppThemeX.colors.onSurface
                                    }

                                    Text {
                                        Layout.fillWidth: true
                                        text: tile.tileData.price || ""
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        color: AppThemeX.colors.onSurfaceVariant
                                    }
                                }

                                Chip {
                                    visible: !!tile.tileData.saving
                                    text: tile.tileData.saving || ""
                                    textColor: AppThemeX.statusText.success
                                }
                            }
                        }
                    }
                }

                BrandGradientButton {
                    objectName: "redeemButton"
                    visible: vm.packagesState === "data"
                    label: vm.buttonLabel
                    enabled: vm.buttonEnabled || vm.busy
                    loading: vm.busy
                    onClicked: vm.redeem()
                }

                Button {
                    id: historyButton

                    objectName: "historyButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: L10n.texts.creditHistoryAction
                    Accessible.name: text
                    onClicked: vm.openHistory()

                    contentItem: RowLayout {
                        spacing: 6

                        MaterialIcon {
                            objectName: "historyIcon"
                            name: "receipt_long"
                            size: 18
                            color: AppThemeX.colors.primary
                        }

                        Text {
                            text: historyButton.text
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.primary
                        }
                    }
                }
            }
        }
    }
}
