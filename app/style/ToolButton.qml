import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.ToolButton {
    id: control

    Accessible.onPressAction: Press.activate(control)
    // Qt's buttons press on Space only; on the desktop Enter presses the focused button too.
    Keys.onReturnPressed: Press.activate(control)
    Keys.onEnterPressed: Press.activate(control)
}
