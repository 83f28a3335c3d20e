import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The recovery-code field; `finished(text)` on Restore, `finished(undefined)` on Cancel.
AppDialog {
    id: dialog

    property string code

    accessibleName: L10n.texts.serviceStatusRestoreRow

    preferredWidth: 420
    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: L10n.texts.serviceStatusRestoreRow
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppThemeX.colors.onSurface
        }

        ScrollView {
            Layout.fillWidth: true
            // Two to five lines.
            Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, 2 * 22 + 36), 5 * 22 + 36)

            FilledTextArea {
                id: field

                objectName: "recoveryCodeField"
                text: dialog.code
                placeholderText: L10n.texts.serviceStatusRestoreFieldHint
                wrapMode: TextArea.WrapAnywhere
                font.pixelSize: 14
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                objectName: "restoreCancel"
                flat: true
                text: L10n.texts.serviceStatusRestoreCancel
                onClicked: dialog.finished(undefined)
            }

            FilledButton {
                objectName: "restoreConfirm"
                text: L10n.texts.serviceStatusRestoreConfirm
                onClicked: dialog.finished(field.text)
            }
        }
    }
}
