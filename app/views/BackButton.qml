import QtQuick
import QtQuick.Controls
import Marvu

// The back arrow of an app bar: a tool button named "Back", reached by Tab and pressed by Space,
// Enter or a screen reader like a tap.
ToolButton {
    id: button

    objectName: "backArrow"
    focusPolicy: Qt.StrongFocus
    Accessible.name: L10n.texts.backAction
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: L10n.texts.backAction

    contentItem: MaterialIcon {
        name: "arrow_back"
        size: 24
        color: AppThemeX.colors.onSurface
    }

    FocusRing {
        control: button
        inset: 2
        radius: width / 2
    }

    ItemAccessibility {
        item: button
    }
}
