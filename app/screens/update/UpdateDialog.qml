import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The update offer and its run. Everything it shows and allows comes from its model; a close request
// (Escape, a tap outside) goes through only while the model allows closing.
AppDialog {
    id: dialog

    required property UpdateDialogModel model

    component TintedBox: Rectangle {
        property color tint
        property real tintOpacity: 0.1
        default property alias content: boxColumn.data

        Layout.fillWidth: true
        implicitHeight: boxColumn.implicitHeight + 24
        radius: 8
        color: Qt.rgba(tint.r, tint.g, tint.b, tintOpacity)

        ColumnLayout {
            id: boxColumn

            anchors.fill: parent
            anchors.margins: 12
            spacing: 4
        }
    }

    preferredWidth: 440
    accessibleName: dialog.model.title
    accessibleDescription: dialog.model.reasonText
    closePolicy: !dialog.model.canClose ? Popup.NoAutoClose
                 : dialog.model.isForce ? Popup.CloseOnEscape
                 : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Whatever closed the popup, the model lets go of its run.
    onClosed: dialog.model.dispose()

    Connections {
        target: dialog.model

        function onCloseRequested() {
            dialog.finished(undefined)
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 8

            MaterialIcon {
                name: dialog.model.isForce ? "warning" : "system_update"
                color: dialog.model.isForce ? AppThemeX.palette.danger : AppThemeX.colors.onSurface
            }

            Text {
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: AppThemeX.colors.onSurface
            }
        }

        RowLayout {
            visible: dialog.model.versionName.length > 0
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.versionName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: AppThemeX.colors.onSurface
            }

            Text {
                visible: dialog.model.sizeText.length > 0
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.sizeText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        TintedBox {
            visible: dialog.model.reasonText.length > 0
            tint: AppThemeX.palette.warning
            tintOpacity: 0.12

            Text {
                Layout.fillWidth: true
                text: dialog.model.reasonText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppThemeX.statusText.warning
            }
        }

        TintedBox {
            visible: dialog.model.showLastAttempt
            tint: AppThemeX.palette.danger

            Text {
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.lastAttemptHeadline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppThemeX.statusText.danger
            }

            Text {
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.lastAttemptAdvice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        ScrollView {
            visible: dialog.model.releaseNotes.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(120, notes.implicitHeight)
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            Text {
                id: notes

                width: dialog.availableWidth - 16
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.releaseNotes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppThemeX.colors.onSurface
            }
        }

        ColumnLayout {
            visible: dialog.model.showProgress
            Layout.fillWidth: true
            spacing: 6

            ProgressBar {
                objectName: "updateProgress"
                Layout.fillWidth: true
                Accessible.name: dialog.model.stageText
                indeterminate: dialog.model.progressIndeterminate
                value: dialog.model.progress
            }

            // Kept on the bus as it changes, where a screen reader finds the stage the run is at.
            Text {
                objectName: "updateStage"
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: dialog.model.stageText
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        TintedBox {
            visible: dialog.model.errorText.length > 0
            tint: AppThemeX.palette.danger

            Text {
                objectName: "updateError"
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                text: dialog.model.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppThemeX.statusText.danger
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                objectName: "updateLater"
                visible: dialog.model.showLater
                flat: true
                text: dialog.model.laterText
                Accessible.name: text
                onClicked: dialog.model.later()
            }

            FilledButton {
                objectName: "updateNow"
                visible: dialog.model.showMainButton
                text: dialog.model.mainButtonText
                onClicked: dialog.model.runUpdate()
            }
        }
    }
}
