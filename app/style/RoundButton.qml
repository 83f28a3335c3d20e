import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.RoundButton {
    id: control

    Accessible.onPressAction: Press.activate(control)
}
