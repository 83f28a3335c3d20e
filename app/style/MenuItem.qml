import QtQuick
import QtQuick.Controls.Material as Material
import "accessible_press.js" as Press

Material.MenuItem {
    id: control

    Accessible.onPressAction: Press.activate(control)
}
