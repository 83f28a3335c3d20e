import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// A yes/no question; `finished(true)` on confirm, `finished(false)` on cancel.
AppDialog {
    id: dialog

    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property bool destructive: false
    property bool filledConfirm: false

    accessibleName: title
    accessibleDescription: message

    component DialogButton: Button {
        id: button

        property color labelColor: AppThemeX.colors.primary
        property color fillColor: "transparent"

        flat: fillColor.a === 0
        M.Material.background: fillColor

        ItemAccessibility {
            item: button
        }

        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: button.labelColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppThemeX.colors.onSurface
        }

        Text {
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeX.colors.onSurfaceVariant
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            DialogButton {
                text: dialog.cancelLabel
                labelColor: AppThemeX.colors.onSurfaceVariant
                onClicked: dialog.finished(false)
            }

            DialogButton {
                objectName: "confirmButton"
                readonly property color fill: dialog.destructive ? AppThemeX.palette.danger : AppThemeX.colors.primary
                readonly property color textTint: dialog.destructive ? AppThemeX.statusText.danger : AppThemeX.colors.primary

                text: dialog.confirmLabel
                labelColor: !dialog.filledConfirm ? textTint : dialog.destructive ? AppThemeX.statusText.onDanger
                                                                                  : AppThemeX.colors.onPrimary
                fillColor: dialog.filledConfirm ? fill : "transparent"
                onClicked: dialog.finished(true)
            }
        }
    }
}
