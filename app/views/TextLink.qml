import QtQuick
import QtQuick.Controls
import Marvu

// A line of text that acts when pressed. `styledText` is what shows (it may carry <b>); `text` is
// what a screen reader says. Tab reaches it, Space and Enter press it, a ring shows the focus.
AbstractButton {
    id: link

    property string styledText: text
    property color color: AppThemeX.colors.primary
    property real pixelSize: 14
    property bool bold: false

    focusPolicy: Qt.StrongFocus
    padding: 4
    Accessible.name: text

    background: FocusRing {
        control: link
        inset: 0
        radius: 6
    }

    contentItem: Text {
        text: link.styledText
        textFormat: Text.StyledText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        font.pixelSize: link.pixelSize
        font.bold: link.bold
        color: link.color
        Accessible.ignored: true
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    ItemAccessibility {
        item: link
    }
}
