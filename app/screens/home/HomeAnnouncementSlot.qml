import QtQuick

// Holds the place of the announcement chip in the top bar until the chip joins the home screen;
// it takes no space, as the chip does without announcements.
Item {
    signal tapped()

    objectName: "announcementSlot"
    implicitHeight: 0
    implicitWidth: 0
}
