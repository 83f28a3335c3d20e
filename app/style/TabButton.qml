import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.TabButton {
    id: control

    // Qt reports no state for a page tab: a screen reader is told the current one by its selection.
    Accessible.selectable: true
    Accessible.selected: checked
    Accessible.onPressAction: Press.activate(control)
    // Qt's buttons press on Space only; on the desktop Enter presses the focused button too.
    Keys.onReturnPressed: Press.activate(control)
    Keys.onEnterPressed: Press.activate(control)
}
