import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.ItemDelegate {
    id: control

    Accessible.onPressAction: Press.activate(control)
}
