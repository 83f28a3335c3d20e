import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Marvu

// The account tab: who is signed in, the entries to the membership, device and app pages, and Log
// Out. A back arrow shows only when the page sits above another one in a page stack.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    ProfileScreenModel {
        id: vm
    }

    component GroupHeader: Text {
        leftPadding: 4
        topPadding: 8
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: AppThemeX.colors.onSurfaceVariant
    }

    Component {
        id: dotChevron

        Item {
            objectName: "inviteDot"
            implicitWidth: 20
            implicitHeight: 20

            MaterialIcon {
                anchors.centerIn: parent
                name: "chevron_right"
                size: 20
                color: AppThemeX.colors.onSurfaceVariant
            }

            Rectangle {
                x: parent.width - width
                width: 8
                height: 8
                radius: 4
                color: AppThemeX.palette.danger
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.profileTitle
            scrolledUnder: list.visible && !list.atYBeginning
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CircularProgress {
                objectName: "profileSpinner"
                anchors.centerIn: parent
                visible: !vm.hasUser
            }

            CircularProgress {
                objectName: "refreshIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                z: 1
                size: 28
                strokeWidth: 3
                visible: vm.refreshing
            }

            RefreshableList {
                id: list

                objectName: "profileList"
                anchors.fill: parent
                visible: vm.hasUser
                topMargin: 16
                bottomMargin: 24
                leftMargin: 16
                rightMargin: 16
                spacing: 12
                onRefreshRequested: vm.refresh()

                readonly property real rowWidth: width - 32

                model: ObjectModel {
                    IdentityCard {
                        objectName: "identityCard"
                        width: list.rowWidth
                        username: vm.username
                        roleKind: vm.roleKind
                        roleLabel: vm.roleLabel
                        expiryLine: vm.expiryLine
                        showMeter: vm.showMeter
                        meterFraction: vm.meterFraction
                        meterText: vm.meterText
                        meterTone: vm.meterTone
                    }

                    GroupHeader {
                        width: list.rowWidth
                        text: L10n.texts.profileGroupMembership
                    }

                    SettingsGroup {
                        width: list.rowWidth

                        SettingsTile {
                            objectName: "membershipEntry"
                            icon: "workspace_premium"
                            title: L10n.texts.profileMembership
                            subtitle: L10n.texts.profileMembershipHint
                            tappable: true
                            accent: AppThemeX.statusText.vip
                            onTapped: vm.open("membership")
                        }

                        SettingsTile {
                            objectName: "inviteEntry"
                            icon: "card_giftcard"
                            title: L10n.texts.profileInvite
                            subtitle: L10n.texts.profileInviteHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            trailing: vm.inviteDot ? dotChevron : null
                            onTapped: vm.open("invite")
                        }

                        SettingsTile {
                            objectName: "purchasesEntry"
                            icon: "receipt_long"
                            title: L10n.texts.profilePurchases
                            subtitle: L10n.texts.profilePurchasesHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("purchases")
                        }
                    }

                    GroupHeader {
                        width: list.rowWidth
                        text: L10n.texts.profileGroupConnectivity
                    }

                    SettingsGroup {
                        width: list.rowWidth

                        SettingsTile {
                            objectName: "devicesEntry"
                            icon: "devices"
                            title: L10n.texts.profileDevices
                            subtitle: L10n.texts.profileDevicesHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("devices")
                        }

                        SettingsTile {
                            objectName: "appModeEntry"
                            icon: "alt_route"
                            title: L10n.texts.profileAppMode
                            subtitle: L10n.texts.profileAppModeHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("appMode")
                        }
                    }

                    GroupHeader {
                        width: list.rowWidth
                        text: L10n.texts.profileGroupMore
                    }

                    SettingsGroup {
                        width: list.rowWidth

                        SettingsTile {
                            objectName: "settingsEntry"
                            icon: "settings"
                            title: L10n.texts.profileSettings
                            subtitle: L10n.texts.profileSettingsHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("settings")
                        }

                        SettingsTile {
                            objectName: "serviceStatusEntry"
                            icon: "wifi_tethering"
                            title: L10n.texts.profileServiceStatus
                            subtitle: L10n.texts.profileServiceStatusHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("serviceStatus")
                        }

                        SettingsTile {
                            objectName: "rateEntry"
                            icon: "star"
                            title: L10n.texts.profileRate
                            subtitle: L10n.texts.profileRateHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("rate")
                        }

                        SettingsTile {
                            objectName: "aboutEntry"
                            icon: "info"
                            title: L10n.texts.profileAbout
                            subtitle: L10n.texts.profileAboutHint
                            tappable: true
                            accent: AppThemeX.colors.primary
                            onTapped: vm.open("about")
                        }
                    }

                    Button {
                        id: logOut

                        objectName: "logOutButton"
                        width: list.rowWidth
                        flat: true
                        text: L10n.texts.profileLogOut
                        Accessible.name: text
                        onClicked: vm.logOut()
                        contentItem: Text {
                            text: logOut.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: AppThemeX.statusText.danger
                        }
                        background: Rectangle {
                            implicitHeight: 48
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(AppThemeX.palette.danger.r, AppThemeX.palette.danger.g,
                                                  AppThemeX.palette.danger.b, 0.4)
                        }
                    }
                }
            }
        }
    }
}
