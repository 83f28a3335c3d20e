import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The quota wall: the data allowance is used up. "View membership" finishes with "plans"; "Later"
// and a tap outside only close it.
BottomSheet {
    id: sheet

    property string title
    property string body
    property string actionLabel
    property string laterLabel

    accessibleName: title
    accessibleDescription: body

    ColumnLayout {
        width: parent.width
        spacing: 12

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "data_usage"
            size: 48
            color: AppThemeX.statusText.warning
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: sheet.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.Bold
            color: AppThemeX.colors.onSurface
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: sheet.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeX.colors.onSurfaceVariant
        }

        BrandGradientButton {
            objectName: "quotaWallPlans"
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: 52
            label: sheet.actionLabel
            onClicked: sheet.finished("plans")
        }

        Button {
            objectName: "quotaWallLater"
            Layout.fillWidth: true
            flat: true
            text: sheet.laterLabel
            onClicked: sheet.finished("")
        }
    }
}
