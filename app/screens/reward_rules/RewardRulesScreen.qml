import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// What the invitation programme pays, from its live settings.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    RewardRulesScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.rewardRulesTitle
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: vm.pageState !== "rules"

            CircularProgress {
                anchors.centerIn: parent
                visible: vm.pageState === "loading"
            }

            Text {
                objectName: "rulesMessage"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: vm.pageState === "error" || vm.pageState === "paused"
                horizontalAlignment: Text.AlignHCenter
                text: vm.pageState === "paused" ? L10n.texts.rewardRulesPaused : "—"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: vm.pageState === "rules"
            contentHeight: content.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: content

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                RoundedGradientRect {
                    Layout.fillWidth: true
                    implicitHeight: heroColumn.implicitHeight + 40
                    radius: 16
                    startColor: "#16307A"
                    endColor: "#1565C0"

                    ColumnLayout {
                        id: heroColumn

                        anchors.centerIn: parent
                        width: parent.width - 40
                        spacing: 8

                        MaterialIcon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "card_giftcard"
                            size: 36
                            color: "white"
                        }

                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: L10n.texts.rewardRulesHero
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: "white"
                        }
                    }
                }

                Repeater {
                    model: vm.rules

                    delegate: Rectangle {
                        id: rule

                        required property string modelData

                        objectName: "ruleRow"
                        Layout.fillWidth: true
                        implicitHeight: ruleRow.implicitHeight + 24
                        radius: 12
                        color: "transparent"
                        border.color: AppThemeX.palette.divider

                        RowLayout {
                            id: ruleRow

                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10

                            MaterialIcon {
                                Layout.alignment: Qt.AlignTop
                                name: "check_circle"
                                size: 20
                                color: AppThemeX.palette.success
                            }

                            Text {
                                Layout.fillWidth: true
                                text: rule.modelData
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: AppThemeX.colors.onSurface
                            }
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: L10n.texts.rewardRulesFootnote
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppThemeX.colors.onSurfaceVariant
                }
            }
        }
    }
}
