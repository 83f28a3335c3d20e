import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The three tabs, Home, Plans and Me, all kept loaded so switching never rebuilds a page, over a
// bottom bar whose labels always show. Home is made before the shell's first frame; Plans and Me are
// made in slices between the frames after it, so they do not hold that frame back. A page that
// cannot be loaded leaves a plain notice in its place. It has no background of its own: the window's
// clear colour is the page background, and without a GPU a rectangle filling the window would cost
// every frame another pass over all its pixels.
Item {
    id: shell

    property alias viewModel: vm

    MainShellModel {
        id: vm
    }

    FirstFrameWatch {
        id: firstFrame

        window: shell.Window.window
    }

    // Snack messages stand above the tab bar while the shell is on show.
    Binding {
        target: AppHosts.snackbar
        property: "bottomInset"
        value: tabBar.height + 1
        when: shell.visible
        restoreMode: Binding.RestoreValue
    }

    Component.onDestruction: {
        if (AppHosts.snackbar)
            AppHosts.snackbar.bottomInset = 0
    }

    component TabPage: Item {
        id: tab

        property url page
        property bool later: false

        Loader {
            id: loader

            anchors.fill: parent
            active: !tab.later || firstFrame.passed
            asynchronous: tab.later
            source: tab.page
        }

        Text {
            anchors.centerIn: parent
            visible: loader.status === Loader.Error
            text: L10n.texts.shellPageMissing
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: AppThemeX.colors.onSurfaceVariant
        }
    }

    component ShellTab: TabButton {
        id: button

        property string iconName
        property string activeIconName
        // The font has only the filled glyph: the inactive tab draws its outline.
        property bool outlinedWhenInactive: false
        property bool dot: false
        property int tabIndex

        Layout.fillWidth: true
        Layout.fillHeight: true
        checkable: false
        checked: vm.currentIndex === tabIndex
        display: AbstractButton.TextUnderIcon
        font.pixelSize: 12
        Accessible.name: text
        onClicked: vm.tapTab(tabIndex)

        contentItem: Column {
            spacing: 2

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 24
                height: 24

                MaterialIcon {
                    objectName: "tabIconFilled"
                    anchors.fill: parent
                    visible: button.checked || !button.outlinedWhenInactive
                    name: button.checked ? button.activeIconName : button.iconName
                    size: 24
                    color: button.checked ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
                }

                OutlinedIcon {
                    objectName: "tabIconOutlined"
                    visible: !button.checked && button.outlinedWhenInactive
                    name: button.iconName
                    size: 24
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Rectangle {
                    objectName: "tabDot"
                    visible: button.dot
                    width: 8
                    height: 8
                    radius: 4
                    x: parent.width - 6
                    y: -2
                    color: AppThemeX.palette.danger
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.text
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: button.checked ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            objectName: "shellTabs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: vm.currentIndex

            TabPage {
                objectName: "homeTab"
                page: vm.homePage
            }

            TabPage {
                objectName: "plansTab"
                page: vm.plansPage
                later: true
            }

            TabPage {
                objectName: "meTab"
                page: vm.profilePage
                later: true
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: AppThemeX.palette.divider
        }

        RowLayout {
            id: tabBar

            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.preferredHeight: 64
            spacing: 0

            ShellTab {
                objectName: "homeTabButton"
                tabIndex: 0
                text: L10n.texts.shellHome
                iconName: "home"
                activeIconName: "home"
                outlinedWhenInactive: true
                dot: vm.homeDot
            }

            ShellTab {
                objectName: "plansTabButton"
                tabIndex: 1
                text: L10n.texts.shellPlans
                iconName: "workspace_premium"
                activeIconName: "workspace_premium"
                outlinedWhenInactive: true
            }

            ShellTab {
                objectName: "meTabButton"
                tabIndex: 2
                text: L10n.texts.shellMe
                iconName: "person_outline"
                activeIconName: "person"
                dot: vm.meDot
            }
        }
    }
}
