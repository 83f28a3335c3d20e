import QtQuick
import Marvu

// The application's mark on the sign-in pages: a lock on the brand gradient.
RoundedGradientRect {
    implicitWidth: 80
    implicitHeight: 80
    radius: 22
    startColor: "#16307A"
    endColor: "#1565C0"

    MaterialIcon {
        anchors.centerIn: parent
        name: "vpn_lock"
        size: 44
        color: "white"
    }
}
