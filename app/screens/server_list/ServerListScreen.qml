import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The node picker: a tab per tier, a search shared by the tabs, and each tab's rows.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    ServerListViewModel {
        id: vm
    }

    component TabList: RefreshableList {
        id: list

        spacing: 0
        onRefreshRequested: vm.refresh()

        delegate: Component {
            Loader {
                id: cell

                required property string kind
                required property string key
                required property string title
                required property string subtitle
                required property string flagCode
                required property string flagEmoji
                required property string healthRole
                required property string latencyText
                required property string latencyRole
                required property bool busy
                required property bool recommended
                required property var chips
                required property string degradedBadge
                required property bool selected
                required property string trailing
                required property bool locked
                required property bool expanded
                required property bool dividerAbove

                width: ListView.view.width
                sourceComponent: kind === "node" || kind === "countryHeader" ? nodeRow
                               : kind === "fastest" ? fastestTile
                               : kind === "sectionLabel" ? sectionLabel
                               : kind === "emptyMessage" ? emptyMessage : gap

                Component {
                    id: nodeRow

                    ServerNodeRow {
                        objectName: (cell.kind === "node" ? "node_" : "country_") + cell.key
                        kind: cell.kind
                        title: cell.title
                        subtitle: cell.subtitle
                        flagCode: cell.flagCode
                        flagEmoji: cell.flagEmoji
                        healthRole: cell.healthRole
                        latencyText: cell.latencyText
                        latencyRole: cell.latencyRole
                        busy: cell.busy
                        recommended: cell.recommended
                        chips: cell.chips
                        degradedBadge: cell.degradedBadge
                        selected: cell.selected
                        trailing: cell.trailing
                        locked: cell.locked
                        expanded: cell.expanded
                        dividerAbove: cell.dividerAbove
                        onClicked: cell.kind === "node" ? vm.tapNode(cell.key) : vm.toggle(cell.key)
                        onStarTapped: vm.toggleFavorite(cell.key)
                    }
                }

                Component {
                    id: fastestTile

                    AbstractButton {
                        id: fastest

                        objectName: "fastestTile"
                        implicitHeight: 64
                        Accessible.role: Accessible.Button
                        Accessible.name: cell.subtitle !== "" ? cell.title + ", " + cell.subtitle : cell.title
                        background: Rectangle {
                            color: cell.selected ? Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.08)
                                                 : "transparent"

                            FocusRing {
                                control: fastest
                                inset: 2
                                radius: 6
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 12

                            Rectangle {
                                objectName: "fastestIcon"
                                Layout.leftMargin: 16
                                Layout.preferredWidth: 32
                                Layout.preferredHeight: 32
                                radius: 16
                                color: AppThemeX.colors.primary

                                MaterialIcon {
                                    anchors.centerIn: parent
                                    name: "flash_on"
                                    size: 18
                                    color: AppThemeX.colors.onPrimary
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                Text {
                                    objectName: "fastestTitle"
                                    Layout.fillWidth: true
                                    text: cell.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: AppThemeX.colors.onSurface
                                }

                                Text {
                                    Layout.fillWidth: true
                                    text: cell.subtitle
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: AppThemeX.colors.onSurfaceVariant
                                }
                            }

                            MaterialIcon {
                                Layout.rightMargin: 16
                                visible: cell.selected
                                name: "check"
                                size: 22
                                color: AppThemeX.colors.primary
                            }
                        }
                        onClicked: vm.tapFastest()
                    }
                }

                Component {
                    id: sectionLabel

                    Text {
                        topPadding: 14
                        bottomPadding: 6
                        leftPadding: 16
                        text: cell.title
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }

                Component {
                    id: emptyMessage

                    Text {
                        objectName: "emptyMessage"
                        topPadding: 48
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.title
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }

                Component {
                    id: gap

                    Item {
                        implicitHeight: 8
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.serverListTitle
            leading: BackButton {
                onClicked: vm.back()
            }
        }

        TabBar {
            id: tabs

            objectName: "tabBar"
            Layout.fillWidth: true
            currentIndex: vm.initialTab

            Repeater {
                model: vm.tabLabels

                TabButton {
                    required property string modelData
                    required property int index

                    objectName: "tab_" + index
                    text: modelData
                    Accessible.name: text
                }
            }
        }

        BusyIndicator {
            Layout.alignment: Qt.AlignCenter
            Layout.fillHeight: true
            visible: vm.phase === "loading"
            running: visible
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignCenter
            Layout.fillHeight: true
            visible: vm.phase === "error"
            spacing: 12

            Item {
                Layout.fillHeight: true
            }

            Text {
                objectName: "loadError"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.serverListLoadFailed
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: AppThemeX.colors.onSurface
            }

            Button {
                objectName: "retryButton"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.serverListRetry
                Accessible.name: text
                onClicked: vm.retry()
            }

            Item {
                Layout.fillHeight: true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            visible: vm.phase === "data"
            spacing: 4

            FilledTextField {
                id: search

                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: L10n.texts.serverListSearchHint
                Accessible.name: L10n.texts.serverListSearchHint
                inputMethodHints: Qt.ImhNoPredictiveText
                leftPadding: 44
                onTextChanged: vm.setQuery(text)

                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 22
                    color: AppThemeX.colors.onSurfaceVariant
                }
            }

            IconButton {
                objectName: "retestButton"
                implicitWidth: 44
                implicitHeight: 44
                glyph: "refresh"
                iconColor: AppThemeX.colors.onSurfaceVariant
                text: L10n.texts.serverListRetest
                onClicked: vm.retest()
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: vm.phase === "data"
            currentIndex: tabs.currentIndex

            Repeater {
                model: vm.tabModels

                TabList {
                    required property var modelData
                    required property int index

                    objectName: "tabList_" + index
                    model: modelData
                }
            }
        }
    }
}
