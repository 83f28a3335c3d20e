import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// The device choice at the device limit. Only its buttons close it: confirm finishes with the ticked
// ids, Cancel with nothing; taps outside and Escape are ignored.
AppDialog {
    id: dialog

    property DeviceConflictModel model

    preferredWidth: 440
    closePolicy: Popup.NoAutoClose
    accessibleName: dialog.model ? dialog.model.title : ""
    accessibleDescription: dialog.model ? dialog.model.body : ""

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            objectName: "conflictTitle"
            Layout.fillWidth: true
            text: dialog.model ? dialog.model.title : ""
            Accessible.role: Accessible.Heading
            Accessible.name: text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.Bold
            color: AppThemeX.colors.onSurface
        }

        Text {
            Layout.fillWidth: true
            objectName: "conflictBody"
            text: dialog.model ? dialog.model.body : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppThemeX.colors.onSurfaceVariant
        }

        ListView {
            id: devices

            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, dialog.parent ? dialog.parent.height * 0.5 : 320)
            clip: true
            interactive: contentHeight > height
            model: dialog.model ? dialog.model.rows : []

            delegate: Column {
                required property var modelData
                required property int index

                width: ListView.view.width

                Rectangle {
                    visible: index > 0
                    width: parent.width
                    height: 1
                    color: AppThemeX.palette.divider
                }

                RowLayout {
                    width: parent.width
                    spacing: 8

                    CheckBox {
                        id: deviceCheck

                        objectName: "deviceCheck_" + modelData.id
                        checked: modelData.checked
                        Accessible.name: modelData.subtitle !== "" ? modelData.label + ", " + modelData.subtitle : modelData.label
                        enabled: !dialog.model.isFree
                        onToggled: dialog.model.setChecked(modelData.id, checked)

                        ItemAccessibility {
                            item: deviceCheck
                        }
                    }

                    Column {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8

                        Text {
                            width: parent.width
                            text: modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: AppThemeX.colors.onSurface
                        }

                        Text {
                            width: parent.width
                            text: modelData.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                objectName: "conflictCancel"
                flat: true
                text: dialog.model ? dialog.model.cancelLabel : ""
                Accessible.name: text
                onClicked: dialog.finished(undefined)
            }

            Button {
                id: confirm

                objectName: "conflictConfirm"
                highlighted: true
                M.Material.background: AppThemeX.colors.primary
                enabled: dialog.model ? dialog.model.confirmEnabled : false
                text: dialog.model ? dialog.model.confirmLabel : ""
                Accessible.name: text
                onClicked: dialog.finished(dialog.model.selectedIds)

                ItemAccessibility {
                    item: confirm
                }
            }
        }
    }
}
