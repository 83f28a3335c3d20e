import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The first-run introduction: four panels to swipe through, page dots, Skip (hidden on the last page)
// and Next, which becomes "Get started" on the last page.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    OnboardingScreenModel {
        id: vm
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Button {
            id: skip

            objectName: "onboardingSkip"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: L10n.texts.onboardingSkip
            Accessible.name: text
            opacity: vm.isLast ? 0 : 1
            enabled: !vm.isLast
            onClicked: vm.finish()

            ItemAccessibility {
                item: skip
            }

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                }
            }
        }

        ListView {
            id: pager

            objectName: "onboardingPager"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 280
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: vm.panels
            currentIndex: vm.currentIndex
            onCurrentIndexChanged: vm.currentIndex = currentIndex

            delegate: Item {
                required property var modelData

                width: ListView.view.width
                height: ListView.view.height

                ColumnLayout {
                    anchors.centerIn: parent
                    width: Math.min(420, parent.width - 32)
                    spacing: 20

                    RoundedGradientRect {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 120
                        implicitHeight: 120
                        radius: 60
                        startColor: "#16307A"
                        endColor: "#1565C0"

                        MaterialIcon {
                            anchors.centerIn: parent
                            name: modelData.icon
                            size: 56
                            color: "white"
                        }
                    }

                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.title
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 26
                        font.weight: Font.ExtraBold
                        color: AppThemeX.colors.onSurface
                    }

                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.body
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                        lineHeight: 1.3
                        color: AppThemeX.colors.onSurfaceVariant
                    }
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Repeater {
                model: vm.panels.length

                Rectangle {
                    required property int index

                    objectName: "onboardingDot" + index
                    height: 8
                    radius: 4
                    width: index === vm.currentIndex ? 22 : 8
                    color: index === vm.currentIndex ? AppThemeX.colors.primary : AppThemeX.palette.divider

                    Behavior on width {
                        NumberAnimation {
                            duration: 250
                        }
                    }

                    Behavior on color {
                        ColorAnimation {
                            duration: 250
                        }
                    }
                }
            }
        }

        BrandGradientButton {
            objectName: "onboardingStart"
            Layout.fillWidth: true
            visible: vm.isLast
            label: L10n.texts.onboardingStart
            onClicked: vm.finish()
        }

        FilledButton {
            objectName: "onboardingNext"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            visible: !vm.isLast
            text: L10n.texts.onboardingNext
            Accessible.name: text
            onClicked: vm.currentIndex = vm.currentIndex + 1
        }
    }
}
