import QtQuick
import QtQuick.Layouts
import Marvu

// The payment poster: a white card with dark text in both themes, the product title and the
// method pill, the QR code of `payUrl` (level L, 10-pixel quiet zone), the amount and plan, the
// trade number and the scan hint in the method colour. The link is only the code's payload.
Rectangle {
    id: poster

    property string payUrl
    property string methodLabel
    property color accentColor
    property string amountLabel
    property string planName
    property string outTradeNo
    property string scanHint
    property real size: 220

    implicitWidth: column.implicitWidth + 40
    implicitHeight: column.implicitHeight + 40
    radius: 16
    color: "white"

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.max(poster.size, parent.width - 40)
        spacing: 10

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: "KestavonVPN"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.Bold
                color: "#1A1C1E"
            }

            Chip {
                text: poster.methodLabel
                textColor: poster.accentColor
                tintOpacity: 0.12
            }
        }

        QrCode {
            objectName: "paymentQr"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: poster.size
            Layout.preferredHeight: poster.size
            text: poster.payUrl
            level: QrCode.L
            quietZone: 10
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: poster.amountLabel + " · " + poster.planName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.Bold
            color: "#1A1C1E"
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: poster.outTradeNo
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: 12
            color: "#74777F"
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: "#E0E2EC"
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: poster.scanHint
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: poster.accentColor
        }
    }
}
