import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// Invite friends: the balance and figures, the code with its three ways out, the invited friends.
Rectangle {
    id: page

    property alias viewModel: vm

    function toneColor(tone) {
        switch (tone) {
        case "primary": return AppThemeX.colors.primary
        case "success": return AppThemeX.statusText.success
        case "svip": return AppThemeX.statusText.svip
        case "warning": return AppThemeX.statusText.warning
        }
        return AppThemeX.colors.onSurfaceVariant
    }

    color: AppThemeX.pageBackground

    ReferralScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.referralTitle
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
            actions: Button {
                objectName: "rulesButton"
                flat: true
                text: L10n.texts.rewardRulesTitle
                Accessible.name: text
                onClicked: vm.openRewardRules()
            }
        }

        RefreshableList {
            objectName: "referralList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            topMargin: 16
            bottomMargin: 16
            model: 1
            onRefreshRequested: vm.refresh()

            delegate: ColumnLayout {
                x: 16
                width: ListView.view.width - 32
                spacing: 14

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: intro.implicitHeight + 24
                    radius: 12
                    color: AppThemeX.colors.primaryContainer

                    Text {
                        id: intro

                        anchors.fill: parent
                        anchors.margins: 12
                        text: L10n.texts.referralIntro
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: AppThemeX.colors.onPrimaryContainer
                    }
                }

                ReferralBlockedNotice {
                    Layout.fillWidth: true
                    visible: vm.blocked
                    message: L10n.texts.referralBlocked
                    onAppealRequested: vm.appeal()
                }

                CircularProgress {
                    Layout.alignment: Qt.AlignHCenter
                    visible: vm.statsState === "loading"
                }

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    visible: vm.statsState === "error"
                    text: "—"
                    textFormat: Text.PlainText
                    color: AppThemeX.colors.onSurfaceVariant
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: vm.statsState === "data"
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        MaterialIcon {
                            name: "star"
                            size: 28
                            color: AppThemeX.statusText.vip
                        }

                        Text {
                            objectName: "balance"
                            text: vm.balance
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text + " " + L10n.texts.creditsEarned
                            textFormat: Text.PlainText
                            font.pixelSize: 28
                            font.weight: Font.Bold
                            color: AppThemeX.colors.onSurface
                        }

                        Text {
                            Layout.fillWidth: true
                            text: L10n.texts.creditsEarned
                            textFormat: Text.PlainText
                            color: AppThemeX.colors.onSurfaceVariant
                        }

                        BrandGradientButton {
                            objectName: "redeemButton"
                            implicitHeight: 40
                            inset: 16
                            label: L10n.texts.referralRedeemVip
                            enabled: !vm.blocked
                            onClicked: vm.openRedeem()
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true

                        Text {
                            Layout.fillWidth: true
                            text: vm.pendingText
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppThemeX.colors.onSurfaceVariant
                        }

                        Button {
                            objectName: "historyButton"
                            flat: true
                            text: L10n.texts.creditHistoryAction
                            Accessible.name: text
                            onClicked: vm.openHistory()
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        visible: vm.showCap
                        implicitHeight: capRow.implicitHeight + 20
                        radius: 12
                        color: Qt.rgba(AppThemeX.palette.success.r, AppThemeX.palette.success.g, AppThemeX.palette.success.b, 0.12)

                        RowLayout {
                            id: capRow

                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 8

                            MaterialIcon {
                                name: "celebration"
                                size: 22
                                color: AppThemeX.palette.success
                            }

                            Text {
                                Layout.fillWidth: true
                                text: vm.capText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: AppThemeX.colors.onSurface
                            }

                            Button {
                                objectName: "applyButton"
                                flat: true
                                text: L10n.texts.referralApplyMore
                                Accessible.name: text
                                onClicked: vm.applyQuota()
                            }
                        }
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: vm.chips

                            delegate: Chip {
                                required property string modelData

                                text: modelData
                                bold: false
                            }
                        }
                    }

                    Text {
                        text: L10n.texts.referralYourCode
                        textFormat: Text.PlainText
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 64
                        radius: 12
                        color: AppThemeX.colors.surface
                        border.color: AppThemeX.palette.divider

                        Text {
                            objectName: "referralCode"
                            anchors.centerIn: parent
                            text: vm.referralCode
                            Accessible.role: Accessible.StaticText
                            Accessible.name: L10n.texts.referralYourCode + " " + text
                            textFormat: Text.PlainText
                            font.pixelSize: 28
                            font.weight: Font.Bold
                            font.letterSpacing: 6
                            color: AppThemeX.colors.onSurface
                        }
                    }

                    BrandGradientButton {
                        objectName: "copyMessageButton"
                        label: L10n.texts.referralCopyMessage
                        icon: "share"
                        enabled: vm.canCopyMessage
                        onClicked: vm.copyMessage()
                    }

                    OutlinedButton {
                        objectName: "copyCodeButton"
                        Layout.fillWidth: true
                        glyph: "content_copy"
                        text: L10n.texts.referralCopyCode
                        onClicked: vm.copyCode()
                    }

                    OutlinedButton {
                        objectName: "shareQrButton"
                        Layout.fillWidth: true
                        visible: vm.canShareQr
                        glyph: "qr_code_2"
                        text: L10n.texts.referralShareQr
                        onClicked: vm.openShareSheet()
                    }
                }

                Text {
                    Layout.topMargin: 8
                    text: L10n.texts.referralYourInvites
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: AppThemeX.colors.onSurface
                }

                Text {
                    visible: vm.historyState === "error"
                    text: "—"
                    textFormat: Text.PlainText
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Text {
                    visible: vm.historyState === "data" && vm.invites.length === 0
                    text: L10n.texts.referralNoInvites
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Repeater {
                    model: vm.historyState === "data" ? vm.invites : []

                    delegate: RowLayout {
                        id: invite

                        required property var modelData

                        objectName: "inviteRow"
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            Layout.fillWidth: true
                            text: invite.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }

                        Chip {
                            text: invite.modelData.label
                            textColor: page.toneColor(invite.modelData.tone)
                            tintOpacity: 0.12
                        }
                    }
                }
            }
        }
    }
}
