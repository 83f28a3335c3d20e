import QtQuick
import Marvu

// The application's mark: a lock on the brand gradient.
RoundedGradientRect {
    id: logo

    property real size: 80

    implicitWidth: size
    implicitHeight: size
    radius: size * 0.275
    startColor: "#16307A"
    endColor: "#1565C0"

    MaterialIcon {
        anchors.centerIn: parent
        name: "vpn_lock"
        size: logo.size * 0.55
        color: "white"
    }
}
