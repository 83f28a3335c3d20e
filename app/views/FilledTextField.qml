import QtQuick
import QtQuick.Controls
import Marvu

// A filled text field: the theme's field fill, corners of radius 12, no border at rest and a 1.5-pixel
// primary border with focus; hint in on-surface-variant, cursor in primary.
TextField {
    id: field

    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    font.pixelSize: 15
    color: AppThemeX.colors.onSurface
    placeholderTextColor: AppThemeX.colors.onSurfaceVariant
    selectionColor: AppThemeX.colors.primaryContainer
    selectedTextColor: AppThemeX.colors.onPrimaryContainer

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 48
        radius: 12
        color: AppThemeX.textFieldFill
        border.width: field.activeFocus ? 1.5 : 0
        border.color: AppThemeX.colors.primary
    }

    cursorDelegate: Rectangle {
        width: 2
        color: AppThemeX.colors.primary
        visible: field.activeFocus && field.cursorVisible
    }
}
