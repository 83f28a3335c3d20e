import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The credit transactions as received, each with its reason, date, amount and balance after it.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    CreditHistoryScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.creditHistoryTitle
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        CircularProgress {
            Layout.alignment: Qt.AlignCenter
            Layout.fillHeight: true
            visible: vm.listState === "loading"
        }

        RefreshableList {
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: vm.listState !== "loading"
            spacing: 0
            model: vm.rows
            onRefreshRequested: vm.refresh()

            placeholder: Component {
                Text {
                    objectName: "historyPlaceholder"
                    horizontalAlignment: Text.AlignHCenter
                    text: vm.listState === "empty" ? L10n.texts.creditHistoryEmpty : "—"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppThemeX.colors.onSurfaceVariant
                }
            }

            delegate: Item {
                id: row

                required property int index
                required property var modelData

                objectName: "historyRow"
                width: ListView.view.width
                implicitHeight: rowLayout.implicitHeight + 24
                // One entry is read as one text: what happened, the change, the balance after, when.
                Accessible.role: Accessible.StaticText
                Accessible.name: [modelData.label, modelData.amount, modelData.balance, modelData.date]
                                 .filter(part => part !== "").join(", ")

                RowLayout {
                    id: rowLayout

                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.weight: Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }

                        Text {
                            text: row.modelData.date
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }

                    ColumnLayout {
                        spacing: 2

                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: row.modelData.amount
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            color: row.modelData.positive ? AppThemeX.statusText.success : AppThemeX.statusText.danger
                        }

                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: row.modelData.balance
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    visible: row.index < vm.rows.length - 1
                    color: AppThemeX.palette.divider
                }
            }
        }
    }
}
