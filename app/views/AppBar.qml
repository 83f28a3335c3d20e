import QtQuick
import QtQuick.Layouts
import Marvu

// The top bar of a page: surface background, a centred 17-point semi-bold title, flat until content
// scrolls under it (`scrolledUnder` then draws a hairline).
Rectangle {
    id: bar

    property string title
    property bool scrolledUnder: false
    property alias leading: leadingSlot.data
    property alias actions: actionSlot.data

    implicitHeight: 56
    color: AppThemeX.colors.surface

    Item {
        id: leadingSlot

        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Text {
        objectName: "appBarTitle"
        anchors.centerIn: parent
        Accessible.role: Accessible.Heading
        Accessible.name: text
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(leadingSlot.width, actionSlot.width) - 32)
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: AppThemeX.colors.onSurface
    }

    Row {
        id: actionSlot

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        visible: bar.scrolledUnder
        color: AppThemeX.palette.divider
    }
}
