import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The purchase history: one card per order, pull to refresh everywhere.
Rectangle {
    id: page

    property alias viewModel: vm

    function toneColor(tone) {
        switch (tone) {
        case "success": return AppThemeX.palette.success
        case "warning": return AppThemeX.palette.warning
        case "danger": return AppThemeX.palette.danger
        case "primary": return AppThemeX.colors.primary
        }
        return AppThemeX.colors.onSurfaceVariant
    }

    color: AppThemeX.pageBackground

    PaymentRecordsScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.recordsTitle
            leading: MaterialIcon {
                visible: page.StackView.index > 0
                name: "arrow_back"
                size: 24
                color: AppThemeX.colors.onSurface

                TapHandler {
                    onTapped: AppHosts.navigator.pop()
                }
            }
        }

        RefreshableList {
            id: list

            objectName: "recordList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            topMargin: 16
            bottomMargin: 16
            leftMargin: 16
            rightMargin: 16
            model: vm.records
            onRefreshRequested: vm.refresh()

            placeholder: Component {
                ColumnLayout {
                    spacing: 12

                    CircularProgress {
                        Layout.alignment: Qt.AlignHCenter
                        visible: vm.listState === "loading"
                    }

                    MaterialIcon {
                        Layout.alignment: Qt.AlignHCenter
                        visible: vm.listState === "empty"
                        name: "receipt_long"
                        size: 48
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Text {
                        Layout.fillWidth: true
                        visible: vm.listState !== "loading"
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.listState === "empty" ? L10n.texts.recordsEmpty : L10n.texts.paymentCannotStart
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Button {
                        Layout.alignment: Qt.AlignHCenter
                        visible: vm.listState === "error"
                        flat: true
                        text: L10n.texts.paymentRetry
                        onClicked: vm.refresh()
                    }
                }
            }

            delegate: Rectangle {
                id: card

                required property int index
                required property var modelData

                objectName: "recordCard"
                width: ListView.view.width - 32
                implicitHeight: cardColumn.implicitHeight + 28
                radius: 14
                color: AppThemeX.colors.surface
                border.color: AppThemeX.palette.divider
                opacity: modelData.dimmed ? 0.6 : 1.0

                ColumnLayout {
                    id: cardColumn

                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            Layout.fillWidth: true
                            text: card.modelData.planName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }

                        Chip {
                            visible: card.modelData.isUpgrade
                            text: L10n.texts.recordsUpgrade
                            textColor: AppThemeX.colors.primary
                        }

                        Text {
                            text: card.modelData.amount
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: AppThemeX.colors.onSurface
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true

                        Chip {
                            text: card.modelData.statusLabel
                            textColor: page.toneColor(card.modelData.statusTone)
                        }

                        Item { Layout.fillWidth: true }

                        Text {
                            text: card.modelData.created
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }

                    Button {
                        visible: card.modelData.resumable
                        Layout.fillWidth: true
                        text: L10n.texts.recordsContinue
                        onClicked: vm.continuePayment(card.index)
                    }
                }

                TapHandler {
                    enabled: card.modelData.tappable
                    onTapped: vm.showReceipt(card.index)
                }
            }
        }
    }
}
