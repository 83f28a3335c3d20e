import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Marvu

// The gallery window: one sheet at a time, on the theme's page background.
ApplicationWindow {
    id: window

    readonly property bool sheetFailed: loader.status === Loader.Error
    readonly property bool sheetSettled: loader.status === Loader.Ready && loader.item.settled

    function showSheet(page, properties) {
        loader.setSource(page, properties)
    }

    function clearSheet() {
        loader.source = ""
    }

    width: 480
    height: 760
    visible: true
    color: AppThemeX.pageBackground

    Material.theme: AppThemeX.dark ? Material.Dark : Material.Light
    Material.primary: AppThemeX.colors.primary
    Material.accent: AppThemeX.colors.primary
    Material.background: AppThemeX.pageBackground
    Material.foreground: AppThemeX.colors.onSurface

    Loader {
        id: loader

        anchors.fill: parent
        asynchronous: false
    }
}
