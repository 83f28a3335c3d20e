import QtQuick
import QtQuick.Controls
import Marvu

// The several-line companion of FilledTextField, in the same fill, corners, focus border and
// floating label.
TextArea {
    id: area

    readonly property bool labelFloats: placeholderText !== "" && (length > 0 || preeditText !== "")

    Accessible.name: placeholderText
    // Tab moves on, as in every other field: a text area would keep the keyboard for tab characters.
    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    leftPadding: 16
    rightPadding: 16
    topPadding: labelFloats ? 24 : 14
    bottomPadding: 12
    font.pixelSize: 15
    color: AppThemeX.colors.onSurface
    placeholderTextColor: AppThemeX.colors.onSurfaceVariant
    selectionColor: AppThemeX.colors.primaryContainer
    selectedTextColor: AppThemeX.colors.onPrimaryContainer

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 96
        radius: 12
        color: AppThemeX.textFieldFill
        border.width: area.activeFocus ? 1.5 : 0
        border.color: AppThemeX.colors.primary

        Text {
            objectName: "floatingLabel"
            x: area.leftPadding
            y: 6
            width: parent.width - area.leftPadding - area.rightPadding
            visible: area.labelFloats
            text: area.placeholderText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: area.activeFocus ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
        }
    }

    cursorDelegate: Rectangle {
        width: 2
        color: AppThemeX.colors.primary
        visible: area.activeFocus && area.cursorVisible
    }
}
