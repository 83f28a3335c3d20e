import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "WorldMap · home preview and full screen"
    settled: preview.sharp && full.sharp

    // Connected in JP (pin and halo), KR selected, CN yellow, TW red, HK offline, TH locked;
    // PH is a VIP node the VIP member may use.
    WorldMap {
        id: preview
        Layout.preferredWidth: 420
        Layout.preferredHeight: 240
    }

    WorldMap {
        id: full
        Layout.fillWidth: true
        Layout.fillHeight: true
        interactive: true
    }
}
