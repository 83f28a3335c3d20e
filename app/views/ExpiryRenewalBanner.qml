import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The membership banner: an expired, expiring ("soon") or throttled ("degraded") membership, with
// its action and a close icon, tinted in its colour.
Rectangle {
    id: banner

    property string kind
    property string message
    property string actionLabel

    signal actionTriggered()
    signal closeTriggered()

    readonly property color tone: kind === "expired" ? AppThemeX.palette.danger : AppThemeX.palette.warning
    readonly property color textTone: kind === "expired" ? AppThemeX.statusText.danger : AppThemeX.statusText.warning

    implicitHeight: row.implicitHeight + 12
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8

        MaterialIcon {
            name: banner.kind === "expired" ? "error_outline" : banner.kind === "degraded" ? "network_check" : "schedule"
            size: 18
            color: banner.textTone
        }

        Text {
            objectName: "bannerMessage"
            Layout.fillWidth: true
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: banner.textTone
        }

        Button {
            id: action

            objectName: "bannerAction"
            flat: true
            text: banner.actionLabel
            Accessible.name: text
            contentItem: Text {
                text: action.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: banner.textTone
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: banner.actionTriggered()
        }

        AbstractButton {
            objectName: "bannerClose"
            implicitWidth: 28
            implicitHeight: 28
            Accessible.role: Accessible.Button
            Accessible.name: L10n.texts.closeAction
            contentItem: MaterialIcon {
                name: "close"
                size: 16
                color: banner.textTone
            }
            onClicked: banner.closeTriggered()
        }
    }
}
