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
            Accessible.role: Accessible.Heading
            Accessible.name: text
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
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + ": " + modelData.value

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
            objectName: "receiptDone"
            flat: true
            text: L10n.texts.paymentDone
            Accessible.name: text
            onClicked: dialog.finished(true)
        }
    }
}
