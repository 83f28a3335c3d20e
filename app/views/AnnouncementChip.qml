import QtQuick
import QtQuick.Controls
import Marvu

// The home bar's announcement pill, at most 220 wide: a megaphone and one announcement's title,
// moving on every 5 s while there are several. No size at all without announcements. It is a button:
// Tab reaches it, and Space, Enter and a screen reader's press open the announcements.
AbstractButton {
    id: chip

    property alias viewModel: vm
    readonly property real maximumWidth: 220
    // The id of the title on show, for telling a new announcement from a new language.
    property string shownId

    signal tapped()

    implicitWidth: vm.hasAnnouncement ? Math.min(maximumWidth, 12 + 18 + 6 + titleArea.width + 12) : 0
    implicitHeight: vm.hasAnnouncement ? 30 : 0
    visible: vm.hasAnnouncement
    enabled: vm.hasAnnouncement
    focusPolicy: Qt.StrongFocus
    padding: 0
    clip: true
    text: vm.title
    Accessible.role: Accessible.Button
    Accessible.name: text
    onClicked: vm.tap()

    Behavior on implicitWidth {
        NumberAnimation {
            duration: 350
            easing.type: Easing.OutCubic
        }
    }

    AnnouncementChipModel {
        id: vm

        shown: chip.visible
        onTapped: chip.tapped()
        // Titles are told apart by id: another id animates, the same one (a new language) is set.
        onChanged: {
            if (chip.shownId === shownId) {
                incoming.text = title
                return
            }
            chip.shownId = shownId
            outgoing.text = incoming.text
            incoming.text = title
            // An animation draws every frame while it runs, seen or not.
            if (chip.visible)
                switching.restart()
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.12)

        FocusRing {
            control: chip
            inset: 1
            radius: height / 2
        }
    }

    MaterialIcon {
        id: megaphone

        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "campaign"
        size: 18
        color: AppThemeX.colors.primary
    }

    Item {
        id: titleArea

        x: megaphone.x + megaphone.width + 6
        height: parent.height
        width: Math.min(chip.maximumWidth - x - 12, Math.max(incoming.implicitWidth, outgoing.opacity > 0 ? outgoing.implicitWidth * outgoing.scale : 0))

        Text {
            id: outgoing

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, titleArea.width)
            opacity: 0
            transformOrigin: Item.Left
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: AppThemeX.colors.primary
        }

        Text {
            id: incoming

            objectName: "announcementChipTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, titleArea.width)
            transformOrigin: Item.Left
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: AppThemeX.colors.primary
        }
    }

    // The old title fades and shrinks out while the new one fades and grows in.
    ParallelAnimation {
        id: switching

        NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: 350 }
        NumberAnimation { target: outgoing; property: "scale"; from: 1; to: 0.6; duration: 350 }
        NumberAnimation { target: incoming; property: "opacity"; from: 0; to: 1; duration: 350 }
        NumberAnimation { target: incoming; property: "scale"; from: 0.6; to: 1; duration: 350 }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    ItemAccessibility {
        item: chip
    }
}
