import QtQuick
import QtQuick.Dialogs
import Marvu

// The save dialog that stands for the system share sheet on a Linux desktop, carrying out a
// QmlShareSheet's requests: the file is copied where the user picks.
FileDialog {
    id: dialog

    property QmlShareSheet sheet

    fileMode: FileDialog.SaveFile
    nameFilters: ["PNG (*.png)", "All files (*)"]
    onAccepted: sheet.saveTo(selectedFile)
    onRejected: sheet.cancel()

    Connections {
        target: dialog.sheet

        function onSaveRequested(suggested) {
            dialog.currentFile = suggested
            dialog.open()
        }
    }
}
