import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Marvu

// A filled button in the theme's primary colour with its label in the theme's on-primary colour
// (Material's own highlighted button keeps a white label on every fill).
Button {
    id: button

    M.Material.background: enabled ? AppThemeX.colors.primary : AppThemeX.colors.surfaceContainerHighest
    Accessible.name: text

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font: button.font
        color: button.enabled ? AppThemeX.colors.onPrimary : AppThemeX.colors.onSurfaceVariant
    }

    FocusRing {
        control: button
        inset: 3
        radius: 6
    }

    ItemAccessibility {
        item: button
    }
}
