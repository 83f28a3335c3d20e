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
            const complete = result => {
                if (host && host.presenter)
                    host.presenter.complete(id, result)
            }
            const component = Qt.createComponent(page)
            if (component.status !== Component.Ready) {
                console.warn("DialogHost: cannot load " + page + ": " + component.errorString())
                complete(undefined)
                return
            }
            const dialog = component.createObject(host, properties)
            dialog.finished.connect(result => {
                complete(result)
                dialog.close()
            })
            dialog.closed.connect(() => {
                complete(undefined)
                if (host)
                    dialog.destroy()
            })
            dialog.open()
        }
    }
}
