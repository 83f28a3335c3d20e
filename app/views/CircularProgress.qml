import QtQuick
import Marvu

// An indeterminate progress ring with a chosen stroke (the Material busy indicator's is fixed).
Item {
    id: root

    property color color: AppThemeX.colors.primary
    property real strokeWidth: 4
    property real size: 36

    implicitWidth: size
    implicitHeight: size

    ProgressArc {
        anchors.fill: parent
        color: root.color
        strokeWidth: root.strokeWidth

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
