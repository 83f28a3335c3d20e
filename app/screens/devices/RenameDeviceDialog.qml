import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// Asks for a device's new name: `finished(text)` on Save, a dismissal on Cancel or an outside tap.
// Enter does not save.
AppDialog {
    id: dialog

    property string label

    accessibleName: L10n.texts.devicesRenameTitle

    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: L10n.texts.devicesRenameTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppThemeX.colors.onSurface
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            FilledTextField {
                id: field

                objectName: "renameField"
                Layout.fillWidth: true
                text: dialog.label
                placeholderText: L10n.texts.devicesRenameHint
                maximumLength: 50
                Accessible.name: L10n.texts.devicesRenameTitle
                Keys.onReturnPressed: event => event.accepted = true
                Keys.onEnterPressed: event => event.accepted = true
            }

            Text {
                objectName: "renameCounter"
                Layout.alignment: Qt.AlignRight
                text: field.length + "/" + field.maximumLength
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                objectName: "renameCancel"
                flat: true
                text: L10n.texts.devicesCancel
                M.Material.foreground: AppThemeX.colors.onSurfaceVariant
                onClicked: dialog.close()
            }

            Button {
                objectName: "renameSave"
                flat: true
                text: L10n.texts.devicesSave
                M.Material.foreground: AppThemeX.colors.primary
                onClicked: dialog.finished(field.text.trim())
            }
        }
    }
}
