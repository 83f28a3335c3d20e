import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "RewardRulesScreen"

    RewardRulesScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
