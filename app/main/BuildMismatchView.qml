import QtQuick

// Shown instead of the application when the build is configured wrongly; English only, on its own.
Rectangle {
    id: root

    required property string errorText

    color: "#7F1D1D"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16

        Text {
            objectName: "errorIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "error"
            font.family: "Material Icons"
            font.pixelSize: 56
            color: "white"
        }

        Text {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Build configuration error"
            textFormat: Text.PlainText
            font.pointSize: 20
            font.weight: Font.DemiBold
            color: "white"
        }

        Text {
            objectName: "errorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.errorText
            textFormat: Text.PlainText
            font.pointSize: 13
            lineHeight: 1.5
            color: "white"
        }
    }
}
