import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.CheckBox {
    id: control

    Accessible.onPressAction: Press.activate(control)
    Accessible.onToggleAction: Press.activate(control)
}
