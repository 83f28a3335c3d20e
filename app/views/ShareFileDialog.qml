import QtQuick
import QtQuick.Dialogs
import Marvu

// The save dialog that stands for the system share sheet on a Linux desktop, carrying out the
// requests of the window's QmlShareSheet: the file is copied where the user picks.
FileDialog {
    id: dialog

    property QmlShareSheet sheet: AppHosts.shareSheet

    property string typeFilter

    objectName: "shareFileDialog"
    fileMode: FileDialog.SaveFile
    title: L10n.texts.saveFileTitle
    acceptLabel: L10n.texts.saveFileAction
    nameFilters: (typeFilter ? [typeFilter] : []).concat([L10n.texts.allFilesFilter + " (*)"])
    onAccepted: sheet.saveTo(selectedFile)
    onRejected: sheet.cancel()

    Connections {
        target: dialog.sheet

        function onSaveRequested(suggested, typeFilter) {
            dialog.typeFilter = typeFilter
            dialog.currentFile = suggested
            dialog.open()
        }
    }
}
