import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The entry to support: the user's tickets, a new ticket, and the FAQ with its search.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    HelpCenterScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.helpCenterTitle
            leading: BackButton {
                onClicked: vm.back()
            }
        }

        RefreshableList {
            id: list

            objectName: "helpCenterList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftMargin: 16
            rightMargin: 16
            spacing: 8
            model: vm.faqPhase === "list" ? vm.sections : []
            onRefreshRequested: vm.refresh()

            header: ColumnLayout {
                width: list.width - 32
                spacing: 16

                Item {
                    Layout.preferredHeight: 0
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: supportColumn.implicitHeight + 32
                    radius: 16
                    color: AppThemeX.colors.surface
                    border.width: AppThemeX.dark ? 1 : 0
                    border.color: AppThemeX.palette.divider

                    ColumnLayout {
                        id: supportColumn

                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12

                        Text {
                            text: L10n.texts.helpCenterNeedHelp
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.weight: Font.Bold
                            color: AppThemeX.colors.onSurface
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12

                            Button {
                                id: myTickets

                                objectName: "myTickets"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                flat: true
                                text: L10n.texts.helpCenterMyTickets
                                onClicked: vm.openTickets()
                                background: Rectangle {
                                    implicitHeight: 44
                                    radius: 10
                                    color: "transparent"
                                    border.width: 1
                                    border.color: AppThemeX.colors.primary

                                    FocusRing {
                                        control: myTickets
                                        radius: 13
                                    }
                                }
                                contentItem: RowLayout {
                                    spacing: 6

                                    Item {
                                        Layout.fillWidth: true
                                    }

                                    Item {
                                        implicitWidth: 20
                                        implicitHeight: 20

                                        MaterialIcon {
                                            anchors.fill: parent
                                            name: "list"
                                            size: 20
                                            color: AppThemeX.colors.primary
                                        }

                                        Rectangle {
                                            objectName: "unreadDot"
                                            visible: vm.hasUnreadReplies
                                            x: parent.width - 5
                                            y: -2
                                            width: 8
                                            height: 8
                                            radius: 4
                                            color: AppThemeX.palette.danger
                                        }
                                    }

                                    Text {
                                        text: L10n.texts.helpCenterMyTickets
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        color: AppThemeX.colors.primary
                                    }

                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                            }

                            Button {
                                id: contactUs

                                objectName: "contactUs"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                text: L10n.texts.helpCenterContactUs
                                onClicked: vm.contactUs()
                                background: Rectangle {
                                    implicitHeight: 44
                                    radius: 10
                                    color: AppThemeX.colors.primary

                                    FocusRing {
                                        control: contactUs
                                        radius: 13
                                    }
                                }
                                contentItem: RowLayout {
                                    spacing: 6

                                    Item {
                                        Layout.fillWidth: true
                                    }

                                    MaterialIcon {
                                        name: "add_comment"
                                        size: 20
                                        color: AppThemeX.colors.onPrimary
                                    }

                                    Text {
                                        text: L10n.texts.helpCenterContactUs
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        color: AppThemeX.colors.onPrimary
                                    }

                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                            }
                        }
                    }
                }

                FilledTextField {
                    objectName: "faqSearch"
                    Layout.fillWidth: true
                    leftPadding: 44
                    placeholderText: L10n.texts.helpCenterSearchHint
                    onTextChanged: vm.query = text

                    MaterialIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 20
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: vm.faqPhase === "loading"
                    running: visible
                }

                Item {
                    Layout.preferredHeight: 0
                }
            }

            placeholder: Text {
                visible: vm.faqPhase === "empty"
                text: L10n.texts.helpCenterFaqEmpty
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                color: AppThemeX.colors.onSurfaceVariant
            }

            delegate: ColumnLayout {
                id: section

                required property var modelData

                width: ListView.view.width - 32
                spacing: 8

                Text {
                    Layout.topMargin: 8
                    Layout.leftMargin: 4
                    text: section.modelData.header
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Repeater {
                    model: section.modelData.items

                    FaqTile {
                        required property var modelData

                        objectName: "faqTile"
                        Layout.fillWidth: true
                        title: modelData.title
                        content: modelData.content
                        expanded: modelData.expanded
                        onToggled: vm.toggle(modelData.id)
                    }
                }
            }
        }
    }
}
