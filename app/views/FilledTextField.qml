import QtQuick
import QtQuick.Controls
import Marvu

// A filled text field: the theme's field fill, corners of radius 12, no border at rest and a 1.5-pixel
// primary border with focus; hint in on-surface-variant, cursor in primary. Once it holds text, its
// hint stays readable as a small label above the text, so the field still says what it holds.
TextField {
    id: field

    readonly property bool labelFloats: placeholderText !== "" && (length > 0 || preeditText !== "")

    Accessible.name: placeholderText
    leftPadding: 16
    rightPadding: 16
    topPadding: labelFloats ? 22 : 12
    bottomPadding: labelFloats ? 4 : 12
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

        Text {
            objectName: "floatingLabel"
            x: field.leftPadding
            y: 5
            width: parent.width - field.leftPadding - field.rightPadding
            visible: field.labelFloats
            text: field.placeholderText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: field.activeFocus ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
        }
    }

    cursorDelegate: Rectangle {
        width: 2
        color: AppThemeX.colors.primary
        visible: field.activeFocus && field.cursorVisible
    }
}
