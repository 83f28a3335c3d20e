import QtQuick
import QtQuick.Dialogs
import Marvu

// The system's file dialog for several images, carrying out a QmlImagePicker's requests.
FileDialog {
    id: dialog

    property QmlImagePicker picker

    fileMode: FileDialog.OpenFiles
    nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)", "All files (*)"]
    onAccepted: picker.choose(selectedFiles)
    onRejected: picker.cancel()

    Connections {
        target: dialog.picker

        function onPickRequested(startFolder) {
            dialog.currentFolder = startFolder
            dialog.open()
        }
    }
}
