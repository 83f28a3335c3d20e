import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The checkout page: creating, failed with Retry, or the QR cashier with the waiting footer.
Rectangle {
    id: page

    property string planCode
    property string method
    property real amountCents

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    CheckoutScreenModel {
        id: vm

        planCode: page.planCode
        method: page.method
        amountCents: page.amountCents
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.checkoutTitle
            leading: IconButton {
                objectName: "closeButton"
                glyph: "close"
                text: L10n.texts.closeAction
                onClicked: vm.close()
            }
        }

        ColumnLayout {
            objectName: "creating"
            visible: vm.phase === "creating"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Item { Layout.fillHeight: true }

            CircularProgress {
                Layout.alignment: Qt.AlignHCenter
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.checkoutCreating
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                color: AppThemeX.colors.onSurfaceVariant
            }

            Item { Layout.fillHeight: true }
        }

        ColumnLayout {
            objectName: "failed"
            visible: vm.phase === "failed"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Item { Layout.fillHeight: true }

            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "error_outline"
                size: 48
                color: AppThemeX.palette.danger
            }

            Text {
                Layout.fillWidth: true
                Layout.margins: 24
                horizontalAlignment: Text.AlignHCenter
                text: vm.errorText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppThemeX.colors.onSurface
            }

            Button {
                objectName: "checkoutRetry"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.paymentRetry
                Accessible.name: text
                onClicked: vm.retry()
            }

            Item { Layout.fillHeight: true }
        }

        Flickable {
            objectName: "paymentSurface"
            visible: vm.phase === "payment"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: surface.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: surface

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14

                Text {
                    visible: vm.payUrl === ""
                    Layout.fillWidth: true
                    Layout.topMargin: 80
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.texts.paymentCannotStart
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppThemeX.colors.onSurfaceVariant
                }

                AppCard {
                    objectName: "qrCashier"
                    visible: vm.payUrl !== ""
                    Layout.fillWidth: true
                    implicitHeight: poster.implicitHeight + 24
                    clip: true

                    Rectangle {
                        width: parent.width
                        height: 6
                        color: vm.accentColor
                    }

                    PaymentQrPoster {
                        id: poster

                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 14
                        payUrl: vm.payUrl
                        methodLabel: vm.methodLabel
                        accentColor: vm.accentColor
                        amountLabel: vm.amountLabel
                        planName: vm.planName
                        outTradeNo: vm.outTradeNo
                        scanHint: vm.scanHint
                        size: 220
                    }
                }

                AppCard {
                    objectName: "upgradeCard"
                    visible: vm.showUpgradeCard
                    Layout.fillWidth: true
                    implicitHeight: rows.implicitHeight + 28

                    GridLayout {
                        id: rows

                        anchors.fill: parent
                        anchors.margins: 14
                        columns: 2

                        Text {
                            Layout.fillWidth: true
                            text: L10n.texts.checkoutVipBonus
                            textFormat: Text.PlainText
                            color: AppThemeX.colors.onSurfaceVariant
                        }

                        Text {
                            text: vm.bonusLabel
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }

                        Text {
                            Layout.fillWidth: true
                            text: L10n.texts.checkoutTotal
                            textFormat: Text.PlainText
                            color: AppThemeX.colors.onSurfaceVariant
                        }

                        Text {
                            text: vm.totalLabel
                            textFormat: Text.PlainText
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "footer"
            visible: vm.phase === "payment"
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 16
            color: AppThemeX.colors.surface

            ColumnLayout {
                id: footer

                anchors.fill: parent
                anchors.margins: 8
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    spacing: 8

                    CircularProgress {
                        size: 16
                        strokeWidth: 2
                    }

                    Text {
                        objectName: "waitingText"
                        Layout.fillWidth: true
                        text: L10n.texts.checkoutWaiting
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Button {
                        id: ivePaid

                        objectName: "ivePaid"
                        flat: true
                        enabled: !vm.checking
                        text: vm.checking ? L10n.texts.checkoutChecking : L10n.texts.checkoutIvePaid
                        Accessible.name: text
                        onClicked: vm.manualCheck()

                        ItemAccessibility {
                            item: ivePaid
                        }

                        contentItem: RowLayout {
                            spacing: 6

                            CircularProgress {
                                visible: vm.checking
                                size: 14
                                strokeWidth: 2
                            }

                            Text {
                                text: ivePaid.text
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: AppThemeX.colors.primary
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: AppThemeX.palette.divider
                }

                TextLink {
                    objectName: "supportLink"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 2
                    Layout.bottomMargin: 2
                    text: L10n.texts.checkoutSupportLink
                    bold: vm.supportLinkEmphasized
                    color: vm.supportLinkEmphasized ? AppThemeX.statusText.danger : AppThemeX.colors.primary
                    onClicked: vm.openTicket()
                }
            }
        }
    }
}
