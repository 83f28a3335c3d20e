import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The membership storefront: status header, tier selector, banners, plan cards and the benefits
// table. A back arrow shows only when the page sits above another one in a page stack.
Rectangle {
    id: page

    property alias viewModel: vm

    readonly property bool canPop: StackView.index > 0
    readonly property color tierColor: vm.effectiveTier === "svip" ? AppThemeX.palette.svipColor : AppThemeX.palette.vipColor
    // The tier's colour for text and icons: the light gold is too pale for either on white.
    readonly property color tierTextColor: vm.effectiveTier === "svip" ? AppThemeX.statusText.svip : AppThemeX.statusText.vip

    function tint(name) {
        return name === "svip" ? AppThemeX.statusText.svip : name === "vip" ? AppThemeX.statusText.vip : AppThemeX.colors.primary
    }

    function faded(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }

    color: AppThemeX.pageBackground

    PlansScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.plansTitle
            scrolledUnder: !flick.atYBeginning
            leading: BackButton {
                visible: page.canPop
                onClicked: AppHosts.navigator.pop()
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
                spacing: 14

                AppCard {
                    objectName: "statusHeader"
                    visible: vm.showHeader
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight + 32
                    Accessible.role: Accessible.StaticText
                    Accessible.name: vm.headerTier + ", " + vm.headerLine

                    RowLayout {
                        id: header

                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12

                        MaterialIcon {
                            name: vm.headerPaid ? "workspace_premium" : "military_tech"
                            size: 36
                            color: page.tint(vm.headerTint)
                        }

                        // Its width is what the icon leaves: a preferred width taken from the wrapped
                        // line would change with each layout pass.
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            spacing: 2

                            Text {
                                text: vm.headerTier
                                textFormat: Text.PlainText
                                font.pixelSize: 18
                                font.weight: Font.Bold
                                color: AppThemeX.colors.onSurface
                            }

                            Text {
                                Layout.fillWidth: true
                                text: vm.headerLine
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: AppThemeX.colors.onSurfaceVariant
                            }
                        }
                    }
                }

                Row {
                    objectName: "tierSelector"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8

                    Repeater {
                        model: vm.tierSegments

                        ChoiceButton {
                            id: segment

                            required property string modelData
                            readonly property string tier: modelData.toLowerCase()

                            objectName: "tier_" + tier
                            width: 120
                            height: 40
                            enabled: !vm.tierLocked
                            text: modelData
                            selected: tier === vm.effectiveTier
                            onChosen: vm.selectTier(tier)

                            ItemAccessibility {
                                item: segment
                            }

                            background: Rectangle {
                                radius: 20
                                color: segment.selected ? page.faded(page.tierColor, 0.18) : "transparent"
                                border.width: segment.selected ? 1.5 : 1
                                border.color: segment.selected ? page.tierColor : AppThemeX.palette.divider

                                FocusRing {
                                    control: segment
                                    radius: 23
                                }
                            }

                            contentItem: Text {
                                text: segment.modelData
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: segment.selected ? page.tierTextColor : AppThemeX.colors.onSurfaceVariant
                            }
                        }
                    }
                }

                CircularProgress {
                    Layout.alignment: Qt.AlignHCenter
                    visible: vm.plansState === "loading"
                    size: 28
                }

                ColumnLayout {
                    objectName: "plansFailure"
                    Layout.fillWidth: true
                    visible: vm.plansState === "error"
                    spacing: 8

                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.texts.paymentCannotStart
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Button {
                        objectName: "plansRetry"
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.texts.paymentRetry
                        Accessible.name: text
                        flat: true
                        onClicked: vm.retry()
                    }
                }

                ColumnLayout {
                    objectName: "plansSignIn"
                    Layout.fillWidth: true
                    visible: vm.plansState === "signIn"
                    spacing: 8

                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.texts.loginSubtitle
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppThemeX.colors.onSurfaceVariant
                    }

                    Button {
                        objectName: "plansSignInButton"
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.texts.loginButton
                        Accessible.name: text
                        flat: true
                        onClicked: vm.signIn()
                    }
                }

                Rectangle {
                    objectName: "upgradeBanner"
                    visible: vm.showUpgradeBanner
                    Layout.fillWidth: true
                    implicitHeight: upgradeText.implicitHeight + 24
                    radius: 12
                    color: page.faded(page.tierColor, 0.10)
                    border.color: page.faded(page.tierColor, 0.30)

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8

                        MaterialIcon {
                            name: "upgrade"
                            size: 20
                            color: page.tierTextColor
                        }

                        Text {
                            id: upgradeText

                            Layout.fillWidth: true
                            text: L10n.texts.plansUpgradeBanner
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppThemeX.colors.onSurface
                        }
                    }
                }

                Rectangle {
                    objectName: "rebateBanner"
                    visible: vm.rebateBanner !== ""
                    Layout.fillWidth: true
                    implicitHeight: rebateText.implicitHeight + 24
                    radius: 12
                    color: page.faded(AppThemeX.palette.vipColor, 0.12)
                    border.color: page.faded(AppThemeX.palette.vipColor, 0.30)

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8

                        MaterialIcon {
                            name: "star"
                            size: 20
                            color: AppThemeX.statusText.vip
                        }

                        Text {
                            id: rebateText

                            Layout.fillWidth: true
                            text: vm.rebateBanner
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppThemeX.colors.onSurface
                        }
                    }
                }

                Repeater {
                    model: vm.plans

                    AbstractButton {
                        id: card

                        required property int index
                        required property var modelData

                        objectName: "planCard"
                        Layout.fillWidth: true
                        implicitHeight: cardRow.implicitHeight + 28
                        padding: 14
                        text: [modelData.durationLabel, modelData.mostPopular ? L10n.texts.plansMostPopular : "",
                               modelData.currentPlan ? L10n.texts.plansCurrentPlan : "", modelData.price,
                               modelData.original, modelData.save, modelData.perDay].filter(part => part !== "").join(", ")
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        onClicked: vm.showPaymentSheet(card.index)

                        background: Rectangle {
                            radius: 16
                            color: AppThemeX.colors.surface
                            border.width: card.modelData.mostPopular ? 1.5 : 1
                            border.color: card.modelData.mostPopular ? page.tierColor : AppThemeX.palette.divider

                            FocusRing {
                                control: card
                                radius: 19
                            }
                        }

                        contentItem: RowLayout {
                            id: cardRow

                            spacing: 12

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 6

                                Flow {
                                    Layout.fillWidth: true
                                    spacing: 6

                                    Text {
                                        text: card.modelData.durationLabel
                                        textFormat: Text.PlainText
                                        font.pixelSize: 16
                                        font.weight: Font.Bold
                                        color: AppThemeX.colors.onSurface
                                    }

                                    Chip {
                                        visible: card.modelData.mostPopular
                                        text: L10n.texts.plansMostPopular
                                        textColor: page.tierTextColor
                                    }

                                    Chip {
                                        visible: card.modelData.currentPlan
                                        text: L10n.texts.plansCurrentPlan
                                        textColor: AppThemeX.statusText.success
                                    }
                                }

                                Text {
                                    text: card.modelData.perDay
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    color: AppThemeX.colors.onSurfaceVariant
                                }
                            }

                            ColumnLayout {
                                spacing: 2

                                Text {
                                    Layout.alignment: Qt.AlignRight
                                    text: card.modelData.price
                                    textFormat: Text.PlainText
                                    font.pixelSize: 24
                                    font.weight: Font.Bold
                                    color: page.tierTextColor
                                }

                                Text {
                                    Layout.alignment: Qt.AlignRight
                                    visible: text !== ""
                                    text: card.modelData.original
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    font.strikeout: true
                                    color: AppThemeX.colors.onSurfaceVariant
                                }

                                Text {
                                    Layout.alignment: Qt.AlignRight
                                    visible: text !== ""
                                    text: card.modelData.save
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: AppThemeX.statusText.danger
                                }
                            }
                        }

                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                    }
                }

                AppCard {
                    objectName: "privilegeMatrix"
                    Layout.fillWidth: true
                    implicitHeight: matrix.implicitHeight + 32

                    // Every column is placed from the card's own width, so the header chips stand over
                    // their values from the first frame on.
                    Column {
                        id: matrix

                        readonly property real labelWidth: width * 0.34
                        readonly property real tierWidth: (width - labelWidth) / 3
                        readonly property var tiers: [
                            { label: L10n.texts.plansTierFree, colour: AppThemeX.colors.onSurfaceVariant, back: AppThemeX.colors.surfaceContainerHighest },
                            { label: "VIP", colour: AppThemeX.statusText.vip, back: page.faded(AppThemeX.palette.vipColor, 0.16) },
                            { label: "SVIP", colour: AppThemeX.statusText.svip, back: page.faded(AppThemeX.palette.svipColor, 0.16) }
                        ]

                        x: 16
                        y: 16
                        width: parent.width - 32

                        Text {
                            bottomPadding: 10
                            text: L10n.texts.plansCompare
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            color: AppThemeX.colors.onSurface
                        }

                        Item {
                            width: matrix.width
                            height: 32

                            Repeater {
                                model: matrix.tiers

                                Rectangle {
                                    required property int index
                                    required property var modelData

                                    objectName: "matrixHeader_" + index
                                    x: matrix.labelWidth + index * matrix.tierWidth + (matrix.tierWidth - width) / 2
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: headLabel.implicitWidth + 16
                                    height: 24
                                    radius: 12
                                    color: modelData.back

                                    Text {
                                        id: headLabel

                                        anchors.centerIn: parent
                                        text: parent.modelData.label
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        font.weight: Font.Bold
                                        color: parent.modelData.colour
                                    }
                                }
                            }
                        }

                        Repeater {
                            model: vm.matrixRows

                            Item {
                                required property int index
                                required property var modelData

                                width: matrix.width
                                height: 40
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.label + ": " + matrix.tiers[0].label + " " + modelData.free
                                                 + ", VIP " + modelData.vip + ", SVIP " + modelData.svip

                                Text {
                                    width: matrix.labelWidth
                                    height: parent.height
                                    verticalAlignment: Text.AlignVCenter
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: AppThemeX.colors.onSurface
                                }

                                Text {
                                    objectName: "matrixFree"
                                    x: matrix.labelWidth
                                    width: matrix.tierWidth
                                    height: parent.height
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: modelData.free
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: AppThemeX.colors.onSurfaceVariant
                                }

                                Rectangle {
                                    x: matrix.labelWidth + matrix.tierWidth
                                    width: matrix.tierWidth
                                    height: parent.height
                                    color: page.faded(AppThemeX.palette.vipColor, AppThemeX.dark ? 0.10 : 0.07)

                                    Text {
                                        objectName: "matrixVip"
                                        anchors.fill: parent
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        text: modelData.vip
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: 13
                                        font.weight: Font.Bold
                                        color: AppThemeX.colors.onSurface
                                    }
                                }

                                Text {
                                    objectName: "matrixSvip"
                                    x: matrix.labelWidth + 2 * matrix.tierWidth
                                    width: matrix.tierWidth
                                    height: parent.height
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: modelData.svip
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: AppThemeX.colors.onSurface
                                }

                                Rectangle {
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    height: 1
                                    visible: index < vm.matrixRows.length - 1
                                    color: AppThemeX.palette.divider
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
