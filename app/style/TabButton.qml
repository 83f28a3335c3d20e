import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.TabButton {
    id: control

    Accessible.onPressAction: Press.activate(control)
}
