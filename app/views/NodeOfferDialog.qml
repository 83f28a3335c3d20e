import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// An offer in place of a connection that cannot be made: `finished("support")` or
// `finished("upgrade")`; a tap outside or Escape closes it without a choice.
AppDialog {
    id: dialog

    property string title
    property string message
    property string supportLabel
    property string upgradeLabel

    accessibleName: title
    accessibleDescription: message

    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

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
                id: supportButton

                objectName: "nodeDialogSupport"
                flat: true
                text: dialog.supportLabel
                Accessible.name: text
                contentItem: Text {
                    text: supportButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: AppThemeX.colors.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: dialog.finished("support")
            }

            Button {
                id: upgradeButton

                objectName: "nodeDialogUpgrade"
                text: dialog.upgradeLabel
                Accessible.name: text
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: AppThemeX.colors.primary
                }
                contentItem: Text {
                    leftPadding: 8
                    rightPadding: 8
                    text: upgradeButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: AppThemeX.colors.onPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: dialog.finished("upgrade")
            }
        }
    }
}
