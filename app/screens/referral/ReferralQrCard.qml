import QtQuick
import QtQuick.Layouts
import Marvu

// The invite card that is shared as an image: 300 wide on the brand gradient, the logo and title,
// the QR code of `qrData` (level H, logo in its centre), the caption, the code and the warning.
RoundedGradientRect {
    id: card

    property string qrData
    property string code
    property string title
    property string caption
    property string warning

    width: 300
    height: column.implicitHeight + 40
    radius: 20
    startColor: "#16307A"
    endColor: "#1565C0"

    ColumnLayout {
        id: column

        x: 20
        y: 20
        width: parent.width - 40
        spacing: 0

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Image {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                source: "qrc:/assets/images/logo.svg"
                sourceSize: Qt.size(84, 84)
            }

            Text {
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.ExtraBold
                color: "white"
            }
        }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 18
            implicitWidth: 208
            implicitHeight: 208
            radius: 14
            color: "white"

            QrCode {
                objectName: "inviteQr"
                anchors.centerIn: parent
                width: 180
                height: 180
                text: card.qrData
                level: QrCode.H
                quietZone: 10
                logoSource: ":/assets/images/logo.svg"
                logoSize: 40
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 16
            horizontalAlignment: Text.AlignHCenter
            text: card.caption
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "white"
        }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            implicitWidth: codeText.implicitWidth + 32
            implicitHeight: codeText.implicitHeight + 16
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.18)

            Text {
                id: codeText

                anchors.centerIn: parent
                text: card.code
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.weight: Font.ExtraBold
                font.letterSpacing: 4
                color: "white"
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 14
            horizontalAlignment: Text.AlignHCenter
            text: "⚠️ " + card.warning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: Qt.rgba(1, 1, 1, 0.85)
        }
    }
}
