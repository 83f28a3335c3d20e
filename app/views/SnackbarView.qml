import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The floating short message of a QmlSnackbarHost, at the bottom of its parent.
Rectangle {
    id: bar

    property QmlSnackbarHost host

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16 + (host ? host.bottomInset : 0)
    width: Math.min(560, parent.width - 32)
    height: content.implicitHeight + 28
    radius: 8
    visible: host && host.showing
    // An alert on the bus: it appears with the message and is named by it, so a screen reader reads
    // the message as it comes (Qt 6.4 has no announcement of its own).
    objectName: "snackbar"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: host ? host.text : ""
    color: !host || host.tone === "neutral" ? AppThemeX.snackBarBackground
                                             : host.tone === "success" ? AppThemeX.palette.success : AppThemeX.palette.danger
    readonly property color textColor: !host || host.tone === "neutral" ? AppThemeX.snackBarText
                                       : host.tone === "success" ? AppThemeX.statusText.onSuccess : AppThemeX.statusText.onDanger
    readonly property color actionColor: !host || host.tone === "neutral" ? AppThemeX.snackBarAction : textColor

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
            color: bar.textColor
        }

        AbstractButton {
            id: actionButton
            objectName: "snackbarAction"

            visible: text !== ""
            text: bar.host ? bar.host.actionLabel : ""
            implicitWidth: actionText.implicitWidth + 16
            implicitHeight: actionText.implicitHeight + 16
            Accessible.name: text
            onClicked: bar.host.takeAction()

            background: FocusRing {
                control: actionButton
                inset: 0
                radius: 4
            }

            contentItem: Text {
                id: actionText

                text: actionButton.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: bar.actionColor
            }
        }

        AbstractButton {
            id: closeButton
            objectName: "snackbarClose"

            visible: bar.host && bar.host.actionLabel !== ""
            implicitWidth: 36
            implicitHeight: 36
            Accessible.name: L10n.texts.closeAction
            onClicked: bar.host.dismiss()

            background: FocusRing {
                control: closeButton
                inset: 0
                radius: 18
            }

            contentItem: Item {
                MaterialIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 20
                    color: bar.textColor
                }
            }
        }
    }
}
