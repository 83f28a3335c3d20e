import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: sheet

    property DeviceConflictModel model

    title: "DeviceConflictDialog · " + (model && model.isFree ? "free" : "VIP")

    Item { Layout.fillHeight: true }

    DeviceConflictDialog {
        model: sheet.model
        Component.onCompleted: open()
    }
}
