import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Marvu

// The module's root view: the page stack on the theme's page background, with the dialog and
// snack-bar hosts above it. Theme and language are the ones in force; a theme change blends every
// colour in C++, so nothing here animates on its own.
Item {
    id: root

    // Set by the module's start once the root scope exists: the pages' view models need it.
    property bool started: false

    // The page background is the window's own clear colour: a rectangle filling the window would
    // cost every frame another pass over all its pixels.
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "color"
        value: AppThemeX.pageBackground
    }

    // On the window, not on this item: popups and Qt's own dialogs take their Material colours from
    // the window they open in, never from the item that opens them.
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "M.Material.theme"
        value: AppThemeX.dark ? M.Material.Dark : M.Material.Light
    }

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "M.Material.primary"
        value: AppThemeX.colors.primary
    }

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "M.Material.accent"
        value: AppThemeX.colors.primary
    }

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "M.Material.background"
        value: AppThemeX.pageBackground
    }

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "M.Material.foreground"
        value: AppThemeX.colors.onSurface
    }

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "title"
        value: L10n.texts.appTitle
    }

    Loader {
        anchors.fill: parent
        active: root.started

        sourceComponent: NavigatorStack {
            navigator: AppHosts.navigator

            initialItem: AuthGate {
            }
        }
    }

    DialogHost {
        presenter: AppHosts.dialogs
    }

    FocusInView {
    }

    SnackbarView {
        host: AppHosts.snackbar
    }

    // Made at the first share, which the first frame never waits for; by then the root is in its
    // window, where the dialog finds the window it belongs to.
    Loader {
        active: AppHosts.shareSheet.asked
        source: "qrc:/qt/qml/Marvu/views/ShareFileDialog.qml"
    }
}
