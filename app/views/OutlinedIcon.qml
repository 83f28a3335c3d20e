import QtQuick
import QtQuick.Shapes
import Marvu

// One glyph of the Material Icons font drawn as its outline only: the outlined look of an icon the
// font has only filled (the inactive state of a tab's icon).
Shape {
    id: icon

    property string name
    property real size: 24
    property color color: AppThemeX.colors.onSurface

    width: size
    height: size
    Accessible.ignored: true

    ShapePath {
        strokeColor: icon.color
        strokeWidth: Math.max(1, icon.size / 16)
        fillColor: "transparent"

        PathText {
            x: 0
            y: 0
            text: icon.name
            font.family: "Material Icons"
            font.pixelSize: icon.size
        }
    }
}
