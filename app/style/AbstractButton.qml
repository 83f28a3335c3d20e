import QtQuick
import QtQuick.Controls.Basic as Basic
import "accessible_press.js" as Press

// The base of the app's own drawn buttons (pills, rows, tiles); Material has none of its own.
Basic.AbstractButton {
    id: control

    Accessible.onPressAction: Press.activate(control)
    // Qt's buttons press on Space only; on the desktop Enter presses the focused button too.
    Keys.onReturnPressed: Press.activate(control)
    Keys.onEnterPressed: Press.activate(control)
}
