import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The notice for accounts barred from the invitation and credit programme: a danger-tinted box with
// the owner's `message` and an "Appeal" button, which the owner answers by opening the ticket list.
Rectangle {
    id: notice

    property string message

    signal appealRequested()

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(AppThemeX.palette.danger.r, AppThemeX.palette.danger.g, AppThemeX.palette.danger.b, 0.08)
    border.color: AppThemeX.palette.danger

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            MaterialIcon {
                Layout.alignment: Qt.AlignTop
                name: "gpp_maybe"
                size: 22
                color: AppThemeX.palette.danger
            }

            Text {
                objectName: "blockedMessage"
                Layout.fillWidth: true
                text: notice.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppThemeX.colors.onSurface
            }
        }

        Button {
            objectName: "appealButton"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: L10n.texts.referralAppeal
            onClicked: notice.appealRequested()
        }
    }
}
