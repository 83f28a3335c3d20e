import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The app mode: smart route (never switchable on this platform) and privacy guard, then the footer.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    AppModeViewModel {
        id: vm
    }

    component Panel: Rectangle {
        default property alias rows: column.data

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 24
        radius: 16
        color: AppThemeX.colors.surface

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: 12
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.appModeTitle
            scrolledUnder: !flick.atYBeginning
            leading: BackButton {
                onClicked: vm.back()
            }
        }

        Flickable {
            id: flick

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: content.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: content

                x: 16
                y: 16
                width: flick.width - 32
                spacing: 16

                Panel {
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        MaterialIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "call_split"
                            size: 24
                            color: vm.smartRouteOn ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            Text {
                                Layout.fillWidth: true
                                text: L10n.texts.appModeSmartTitle
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: AppThemeX.colors.onSurface
                            }

                            Text {
                                objectName: "smartRouteNote"
                                Layout.fillWidth: true
                                text: vm.smartRouteNote
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: AppThemeX.colors.onSurfaceVariant
                            }
                        }

                        Switch {
                            id: smartRouteSwitch

                            objectName: "smartRouteSwitch"
                            Layout.alignment: Qt.AlignTop
                            checked: vm.smartRouteOn
                            enabled: false
                            Accessible.name: L10n.texts.appModeSmartTitle

                            ItemAccessibility {
                                item: smartRouteSwitch
                            }
                        }
                    }
                }

                Panel {
                    AbstractButton {
                        objectName: "guardLockedRow"
                        Layout.fillWidth: true
                        visible: !vm.member
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.texts.appModeGuardTitle + ", " + L10n.texts.appModeGuardLocked
                        contentItem: RowLayout {
                            spacing: 12

                            MaterialIcon {
                                name: "security"
                                size: 24
                                color: AppThemeX.colors.onSurfaceVariant
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4

                                Text {
                                    text: L10n.texts.appModeGuardTitle
                                    textFormat: Text.PlainText
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: AppThemeX.colors.onSurface
                                }

                                Text {
                                    Layout.fillWidth: true
                                    text: L10n.texts.appModeGuardLocked
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 12
                                    color: AppThemeX.colors.primary
                                }
                            }

                            MaterialIcon {
                                name: "lock"
                                size: 20
                                color: AppThemeX.colors.onSurfaceVariant
                            }
                        }
                        onClicked: vm.openPlans()
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: vm.member
                        spacing: 12

                        MaterialIcon {
                            Layout.alignment: Qt.AlignTop
                            name: "security"
                            size: 24
                            color: vm.enhancedBlock ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            Text {
                                text: L10n.texts.appModeGuardTitle
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: AppThemeX.colors.onSurface
                            }

                            Text {
                                Layout.fillWidth: true
                                text: L10n.texts.appModeGuardMember
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: AppThemeX.colors.onSurfaceVariant
                            }
                        }

                        Switch {
                            objectName: "guardSwitch"
                            Layout.alignment: Qt.AlignTop
                            checked: vm.enhancedBlock
                            Accessible.name: L10n.texts.appModeGuardTitle
                            onToggled: vm.setEnhancedBlock(checked)
                        }
                    }
                }

                Text {
                    objectName: "appModeFooter"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    text: vm.footer
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppThemeX.colors.onSurfaceVariant
                }
            }
        }
    }
}
