import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material.impl
import Marvu

// A button drawn as an outline in the scheme's outline colour with primary text and an optional
// leading icon (`glyph`). Tab reaches it, Space and Enter press it, a ring shows the keyboard focus.
AbstractButton {
    id: button

    property string glyph

    implicitHeight: 44
    implicitWidth: content.implicitWidth + 32
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: button.enabled ? AppThemeX.colors.outline : AppThemeX.palette.divider

        Ripple {
            anchors.fill: parent
            clipRadius: height / 2
            pressed: button.pressed
            anchor: button
            active: button.pressed || button.hovered
            color: Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.12)
        }

        FocusRing {
            control: button
            radius: height / 2
        }
    }

    contentItem: Item {
        RowLayout {
            id: content

            anchors.centerIn: parent
            spacing: 8

            MaterialIcon {
                visible: button.glyph !== ""
                name: button.glyph
                size: 18
                color: button.enabled ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
            }

            Text {
                text: button.text
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: button.enabled ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    ItemAccessibility {
        item: button
    }
}
