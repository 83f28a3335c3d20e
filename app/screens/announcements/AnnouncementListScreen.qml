import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The service's announcements under a category filter; pull down to fetch afresh.
Rectangle {
    id: page

    property alias viewModel: vm

    component FilterChip: ChoiceButton {
        id: chip

        property string label

        objectName: "filterChip"
        implicitWidth: chipText.implicitWidth + 28
        implicitHeight: 32
        focusPolicy: Qt.StrongFocus
        text: label

        background: Rectangle {
            radius: 16
            color: chip.selected ? AppThemeX.colors.primary : AppThemeX.colors.surface
            border.width: 1
            border.color: chip.selected ? AppThemeX.colors.primary : AppThemeX.palette.divider

            FocusRing {
                control: chip
                radius: 19
            }
        }

        contentItem: Text {
            id: chipText

            text: chip.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13
            font.weight: chip.selected ? Font.DemiBold : Font.Normal
            color: chip.selected ? AppThemeX.colors.onPrimary : AppThemeX.colors.onSurfaceVariant
        }
    }

    color: AppThemeX.pageBackground

    AnnouncementListScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.announcementsTitle
            leading: BackButton {
                onClicked: vm.back()
            }
        }

        ListView {
            objectName: "categoryFilter"
            Layout.fillWidth: true
            // Clear of the app bar above and of the cards below, with room for the focus ring.
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            Layout.preferredHeight: 40
            visible: vm.phase === "list" && vm.categories.length > 0
            orientation: ListView.Horizontal
            spacing: 8
            leftMargin: 16
            rightMargin: 16
            clip: true
            // "All" first, then the names.
            model: {
                const names = [""]
                for (let i = 0; i < vm.categories.length; ++i)
                    names.push(vm.categories[i])
                return names
            }

            delegate: FilterChip {
                required property string modelData
                required property int index

                y: 4
                label: index === 0 ? L10n.texts.announcementsAll : modelData
                selected: index === 0 ? vm.allSelected : !vm.allSelected && vm.selectedCategory === modelData
                onChosen: index === 0 ? vm.selectAll() : vm.selectCategory(modelData)
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: vm.phase === "loading"
                running: visible
            }

            RefreshableList {
                objectName: "announcementList"
                anchors.fill: parent
                anchors.margins: 16
                visible: vm.phase !== "loading"
                model: vm.phase === "list" ? vm.cards : []
                onRefreshRequested: vm.refresh()

                placeholder: Text {
                    text: L10n.texts.announcementsEmpty
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 15
                    color: AppThemeX.colors.onSurfaceVariant
                }

                delegate: AnnouncementCard {
                    required property var modelData

                    width: ListView.view.width
                    announcement: modelData
                    onToggled: vm.toggle(modelData.id)
                    onLinkOpened: link => vm.openLink(link)
                }
            }
        }
    }
}
