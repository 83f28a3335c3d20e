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
        case "success": return AppThemeX.statusText.success
        case "warning": return AppThemeX.statusText.warning
        case "danger": return AppThemeX.statusText.danger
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
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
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
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Button {
                        Layout.alignment: Qt.AlignHCenter
                        visible: vm.listState === "error"
                        flat: true
                        text: L10n.texts.paymentRetry
                        Accessible.name: text
                        onClicked: vm.refresh()
                    }
                }
            }

            // A card that opens a receipt is a button; the others are read as one text.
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

                AbstractButton {
                    id: receiptButton

                    objectName: "recordReceipt"
                    anchors.fill: parent
                    enabled: card.modelData.tappable
                    focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
                    text: [card.modelData.planName, card.modelData.isUpgrade ? L10n.texts.recordsUpgrade : "",
                           card.modelData.amount, card.modelData.statusLabel, card.modelData.created]
                          .filter(part => part !== "").join(", ")
                    Accessible.role: enabled ? Accessible.Button : Accessible.StaticText
                    Accessible.name: text
                    onClicked: vm.showReceipt(card.index)

                    background: FocusRing {
                        control: receiptButton
                        radius: 17
                    }
                }

                ColumnLayout {
                    id: cardColumn

                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "recordPlanName"
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            Layout.fillWidth: true
                            text: card.modelData.planName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }

                        Chip {
                            objectName: "upgradeChip"
                            visible: card.modelData.isUpgrade
                            text: L10n.texts.recordsUpgrade
                            textColor: AppThemeX.colors.primary
                        }

                        Item {
                            Layout.fillWidth: true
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

                    OutlinedButton {
                        objectName: "continuePayment"
                        visible: card.modelData.resumable
                        Layout.fillWidth: true
                        glyph: "qr_code_2"
                        text: L10n.texts.recordsContinue
                        onClicked: vm.continuePayment(card.index)
                    }
                }
            }
        }
    }
}
