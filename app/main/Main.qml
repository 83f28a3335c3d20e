import QtQuick
import QtQuick.Controls

Rectangle {
    color: "#ffffff"

    Label {
        anchors.centerIn: parent
        text: "MARVU"
        font.pixelSize: 32
    }
}
