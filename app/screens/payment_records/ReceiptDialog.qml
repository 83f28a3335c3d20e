import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The receipt of one order: label and value lines, and Done.
AppDialog {
    id: dialog

    accessibleName: L10n.texts.receiptTitle

    property var rows: []

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            text: L10n.texts.receiptTitle
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppThemeX.colors.onSurface
        }

        Repeater {
            model: dialog.rows

            RowLayout {
                required property var modelData

                objectName: "receiptRow"
                Layout.fillWidth: true
                spacing: 12

                Text {
                    text: modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: modelData.value
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 14
                    color: AppThemeX.colors.onSurface
                }
            }
        }

        Button {
            Layout.alignment: Qt.AlignRight
            flat: true
            text: L10n.texts.paymentDone
            onClicked: dialog.finished(true)
        }
    }
}
