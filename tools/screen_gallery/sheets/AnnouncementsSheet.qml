import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "AnnouncementChip · AnnouncementListScreen"

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        color: AppThemeX.colors.surface
        border.color: AppThemeX.palette.divider

        AnnouncementChip {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    AnnouncementListScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
