import QtQuick
import QtQuick.Controls
import Marvu

// Opens the dialogs a QmlDialogPresenter asks for. A dialog is a Popup whose `finished(result)`
// reports the choice; closing it any other way reports a dismissal.
Item {
    id: host

    property QmlDialogPresenter presenter

    anchors.fill: parent

    Connections {
        target: host.presenter

        function onOpenRequested(id, page, properties) {
            // When the application quits with a dialog open, its presenter or the host itself (and
            // the dialog with it) can go first.
            const complete = (result, dialog) => {
                if (host && host.presenter)
                    host.presenter.complete(id, result, dialog)
            }
            const component = Qt.createComponent(page)
            if (component.status !== Component.Ready) {
                console.warn("DialogHost: cannot load " + page + ": " + component.errorString())
                complete(undefined, null)
                return
            }
            const dialog = component.createObject(host, properties)
            // The choice is handed on once the dialog has closed and is gone, so nothing the waiting
            // task frees can still be read by the closing dialog.
            let chosen = false
            let result = undefined
            dialog.finished.connect(choice => {
                if (!chosen) {
                    chosen = true
                    result = choice
                }
                dialog.close()
            })
            dialog.closed.connect(() => {
                complete(result, dialog)
                if (host)
                    dialog.destroy()
            })
            dialog.open()
        }
    }
}
