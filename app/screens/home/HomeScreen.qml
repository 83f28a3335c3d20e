import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The connect screen: top bar, membership banner, map preview, speeds, node card, mode chip,
// status, recovery actions, the connect control and the connected time. It has no background of its
// own: the shell's shows through, and without a GPU every layer that fills the window costs each frame
// a pass over all its pixels.
Item {
    id: page

    property alias viewModel: vm

    HomeViewModel {
        id: vm
        // Under another tab or page, the clock and the speeds draw no frames.
        shown: page.visible
    }

    Item {
        id: topBar

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 52

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 4

            // Takes the free width up to its own; nothing at all without announcements.
            AnnouncementChip {
                objectName: "announcementChip"
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                onTapped: vm.openAnnouncements()
            }

            Item {
                Layout.fillWidth: true
            }

            IconButton {
                objectName: "inviteButton"
                glyph: "share"
                text: L10n.texts.homeInviteFriends
                onClicked: vm.openInvite()
            }

            IconButton {
                objectName: "supportButton"
                glyph: "headset_mic"
                dot: vm.supportDot
                text: L10n.texts.homeSupport
                onClicked: vm.openSupport()
            }
        }
    }

    ExpiryRenewalBanner {
        id: banner

        objectName: "expiryBanner"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        visible: vm.bannerKind !== ""
        height: visible ? implicitHeight : 0
        kind: vm.bannerKind
        message: vm.bannerText
        actionLabel: vm.bannerActionLabel
        onActionTriggered: vm.bannerAction()
        onCloseTriggered: vm.closeBanner()
    }

    Item {
        id: body

        // The map takes 4 parts of the height below the banner, everything under it 7; where that
        // leaves the controls too little room, the map gives way to them.
        readonly property real mapHeight: Math.max(0, Math.min(height * 4 / 11, height - controls.implicitHeight - 28))

        anchors.top: banner.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        Item {
            id: mapSection

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            height: body.mapHeight

            WorldMap {
                objectName: "mapPreview"
                anchors.fill: parent
                onDotTapped: serverId => vm.tapMapDot(serverId)
            }

            AbstractButton {
                id: fullScreenMapButton

                objectName: "fullScreenMapButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                width: 36
                height: 36
                visible: parent.height >= height + 2 * anchors.margins
                text: L10n.texts.homeFullScreenMap
                Accessible.role: Accessible.Button
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: text
                background: Rectangle {
                    radius: width / 2
                    color: Qt.rgba(0, 0, 0, 0.45)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.6)

                    FocusRing {
                        control: fullScreenMapButton
                        radius: width / 2
                    }
                }
                contentItem: MaterialIcon {
                    name: "fullscreen"
                    size: 20
                    color: "white"
                }
                onClicked: vm.openWorldMap()
            }
        }

        ColumnLayout {
            id: controls

            anchors.top: mapSection.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 12
            anchors.bottomMargin: 16
            spacing: 10

            StatsBar {
                objectName: "statsBar"
                Layout.fillWidth: true
                downloadText: vm.downloadText
                uploadText: vm.uploadText
            }

            ServerSelectorCard {
                objectName: "serverCard"
                Layout.fillWidth: true
                card: vm.card
                onClicked: vm.openServerList()
            }

            AbstractButton {
                id: modeChip

                objectName: "modeChip"
                Layout.alignment: Qt.AlignHCenter
                text: vm.modeText
                Accessible.role: Accessible.Button
                Accessible.name: text
                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.1)

                    FocusRing {
                        control: modeChip
                        radius: height / 2
                    }
                }
                contentItem: RowLayout {
                    spacing: 6

                    MaterialIcon {
                        Layout.leftMargin: 12
                        name: vm.smartRoute ? "call_split" : "public"
                        size: 16
                        color: AppThemeX.colors.primary
                    }

                    Text {
                        Layout.rightMargin: 12
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        text: vm.modeText
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: AppThemeX.colors.primary
                    }
                }
                onClicked: vm.openAppMode()
            }

            Item {
                Layout.fillHeight: true
            }

            Text {
                objectName: "statusText"
                Layout.fillWidth: true
                text: vm.statusText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 19
                font.bold: true
                color: AppThemeX.colors.onSurface
            }

            Text {
                objectName: "errorText"
                Layout.fillWidth: true
                visible: vm.showErrorBlock && vm.errorText !== ""
                text: vm.errorText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                font.pixelSize: 13
                color: AppThemeX.statusText.danger
            }

            Text {
                objectName: "endedText"
                Layout.fillWidth: true
                visible: text !== ""
                text: vm.endedText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppThemeX.statusText.danger
            }

            Button {
                objectName: "recoveryButton"
                Layout.alignment: Qt.AlignHCenter
                visible: vm.showErrorBlock
                flat: true
                text: vm.recoveryLabel
                Accessible.name: text
                contentItem: RowLayout {
                    spacing: 6

                    MaterialIcon {
                        name: vm.recoveryKind === "settings" ? "settings" : "swap_horiz"
                        size: 18
                        color: AppThemeX.colors.primary
                    }

                    Text {
                        text: vm.recoveryLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppThemeX.colors.primary
                    }
                }
                onClicked: vm.recoveryKind === "settings" ? vm.openVpnSettings() : vm.tryAnotherServer()
            }

            Button {
                objectName: "switchToGlobalButton"
                Layout.alignment: Qt.AlignHCenter
                visible: vm.showSwitchToGlobal
                flat: true
                text: L10n.texts.homeSwitchToGlobal
                Accessible.name: text
                onClicked: vm.switchToGlobalAndReconnect()
            }

            Item {
                Layout.fillHeight: true
            }

            Item {
                objectName: "connectBar"
                Layout.fillWidth: true
                implicitHeight: 54

                BrandGradientButton {
                    objectName: "connectButton"
                    anchors.fill: parent
                    visible: vm.connectBar !== "connected"
                    borderRadius: 27
                    label: L10n.texts.homeConnect
                    loading: vm.connectBar === "connecting"
                    onClicked: vm.pressConnect()
                }

                AbstractButton {
                    id: disconnectButton

                    objectName: "disconnectButton"
                    anchors.fill: parent
                    visible: vm.connectBar === "connected"
                    text: L10n.texts.homeDisconnect
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    background: Rectangle {
                        radius: 27
                        color: AppThemeX.palette.danger

                        FocusRing {
                            control: disconnectButton
                            radius: 30
                        }
                    }
                    contentItem: Text {
                        text: disconnectButton.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 16
                        font.bold: true
                        color: AppThemeX.statusText.onDanger
                    }
                    onClicked: vm.pressConnect()
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                spacing: 2

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.texts.homeConnectedTime
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.letterSpacing: 1.2
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Text {
                    objectName: "elapsedText"
                    Layout.alignment: Qt.AlignHCenter
                    text: vm.elapsedText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.bold: true
                    color: AppThemeX.colors.onSurface
                }
            }
        }
    }
}
