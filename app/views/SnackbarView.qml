import QtQuick
import QtQuick.Layouts
import Marvu

// The floating short message of a QmlSnackbarHost, at the bottom of its parent.
Rectangle {
    id: bar

    property QmlSnackbarHost host

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16
    width: Math.min(560, parent.width - 32)
    height: content.implicitHeight + 28
    radius: 8
    visible: host && host.showing
    color: AppThemeX.snackBarBackground

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: bar.host ? bar.host.text : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeX.snackBarText
        }

        Text {
            visible: text !== ""
            text: bar.host ? bar.host.actionLabel : ""
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppThemeX.dark ? AppThemeX.palette.brand : AppThemeX.palette.brandAccent

            TapHandler {
                onTapped: bar.host.takeAction()
            }
        }

        MaterialIcon {
            visible: bar.host && bar.host.actionLabel !== ""
            name: "close"
            size: 20
            color: AppThemeX.snackBarText

            TapHandler {
                onTapped: bar.host.dismiss()
            }
        }
    }
}
