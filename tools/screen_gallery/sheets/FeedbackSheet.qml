import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "FeedbackScreen"

    FeedbackScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
