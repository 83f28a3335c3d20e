import QtQuick
import Marvu

// The application's mark: a shield on the brand gradient.
Item {
    id: logo

    property real size: 88

    implicitWidth: size
    implicitHeight: size

    RoundedGradientRect {
        anchors.fill: parent
        startColor: "#16307A"
        endColor: "#1565C0"
        radius: logo.size * 0.26
    }

    MaterialIcon {
        anchors.centerIn: parent
        name: "vpn_lock"
        size: logo.size * 0.55
        color: "white"
    }
}
