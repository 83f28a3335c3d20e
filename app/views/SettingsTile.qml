import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material.impl
import Marvu

// One row of a SettingsGroup. `tappable` makes the whole row react (to taps, and to Space and Enter
// once Tab has given it the focus) and, without a `trailing` view, shows a chevron. An `accent`
// colour puts the icon on a tinted square. Screen readers see a button named by the title.
FocusScope {
    id: root

    property string icon
    property string title
    property string subtitle
    property bool tappable: false
    property color iconColor: AppThemeX.colors.onSurfaceVariant
    property color accent: "transparent"
    property Component trailing
    // A row that answers a long press as well: the press held past the toolkit's delay gives
    // `longPressed()` instead of `tapped()`.
    property bool longPressable: false

    readonly property bool hasAccent: accent.a > 0

    signal tapped()
    signal longPressed()

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 32
    implicitHeight: Math.max(56, row.implicitHeight + 24)

    // Under the row, so a trailing control above it takes its own taps.
    AbstractButton {
        id: delegate
        objectName: "delegate"

        anchors.fill: parent
        focus: true
        visible: root.tappable
        focusPolicy: Qt.StrongFocus
        text: root.title
        Accessible.ignored: !root.tappable
        Accessible.name: root.title
        Accessible.description: root.subtitle
        onClicked: root.tapped()

        ItemAccessibility {
            item: delegate
        }

        background: Item {
            clip: true

            // In a group, the first and last rows round the ripple to the card's corners: the ripple
            // reaches past the straight edges, where the clip cuts it.
            Ripple {
                objectName: "ripple"
                readonly property Item group: root.parent && root.parent.objectName === "settingsGroupRows"
                                              ? root.parent : null
                readonly property real overhang: group ? group.cornerRadius : 0
                readonly property bool roundTop: group !== null && group.firstRow === root
                readonly property bool roundBottom: group !== null && group.lastRow === root

                y: roundTop ? 0 : -overhang
                width: parent.width
                height: parent.height + (roundTop ? 0 : overhang) + (roundBottom ? 0 : overhang)
                clipRadius: roundTop || roundBottom ? overhang : 0
                pressed: delegate.pressed
                anchor: delegate
                active: delegate.pressed
                color: Qt.rgba(AppThemeX.colors.onSurface.r, AppThemeX.colors.onSurface.g,
                               AppThemeX.colors.onSurface.b, 0.1)
            }

            // Inside the row, clear of the card's rounded corners.
            FocusRing {
                control: delegate
                inset: 3
                radius: 12
            }
        }
        contentItem: Item {}

        // Connected only for a long-pressable row: a button with a press-and-hold handler gives no
        // click after the hold, which the other rows keep.
        Connections {
            target: root.longPressable ? delegate : null

            function onPressAndHold() {
                root.longPressed()
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 0

        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28

            Rectangle {
                anchors.fill: parent
                visible: root.hasAccent
                radius: 8
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.14)
            }

            MaterialIcon {
                anchors.centerIn: parent
                name: root.icon
                size: root.hasAccent ? 17 : 22
                color: root.hasAccent ? root.accent : root.iconColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: AppThemeX.colors.onSurface
            }

            Text {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        Loader {
            Layout.leftMargin: 8
            active: root.trailing !== null
            visible: active
            sourceComponent: root.trailing
        }

        MaterialIcon {
            objectName: "chevron"
            Layout.leftMargin: 8
            visible: root.trailing === null && root.tappable
            name: "chevron_right"
            size: 20
            color: AppThemeX.colors.onSurfaceVariant
        }
    }
}
