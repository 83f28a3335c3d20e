import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// A yes/no question; `finished(true)` on confirm, `finished(false)` on cancel.
Popup {
    id: dialog

    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property bool destructive: false

    signal finished(var result)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 48 : 400)
    modal: true
    padding: 24

    background: Rectangle {
        radius: 16
        color: AppThemeX.colors.surface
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

            Button {
                flat: true
                text: dialog.cancelLabel
                onClicked: dialog.finished(false)
            }

            Button {
                flat: true
                text: dialog.confirmLabel
                palette.buttonText: dialog.destructive ? AppThemeX.palette.danger : AppThemeX.colors.primary
                onClicked: dialog.finished(true)
            }
        }
    }
}
