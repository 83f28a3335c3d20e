import QtQuick
import Marvu

// The flag of a country code, or the fallback text (the node's flag emoji) when no image ships.
Item {
    id: root

    property string code
    property string fallback
    property real size: 20

    readonly property url flagSource: CountryFlags.source(code)
    readonly property bool hasFlag: flagSource.toString() !== ""

    implicitWidth: hasFlag ? flag.width : fallbackText.implicitWidth
    implicitHeight: hasFlag ? flag.height : fallbackText.implicitHeight

    Image {
        objectName: "flagImage"
        id: flag

        visible: root.hasFlag
        width: root.size * 1.35
        height: width * 3 / 4
        source: root.flagSource
        sourceSize.width: width * 2
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Text {
        objectName: "fallbackText"
        id: fallbackText

        visible: !root.hasFlag
        text: root.fallback
        textFormat: Text.PlainText
        font.pixelSize: root.size
    }
}
