import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The interface language and the theme; a tap hands the choice to the locale or theme notifier.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    SettingsScreenModel {
        id: vm
    }

    // A card with a small spaced upper-case title: shadowed in the light theme, outlined in the dark.
    component SettingsCard: Item {
        id: card

        property string title
        default property alias content: body.data

        implicitHeight: body.implicitHeight + 32

        BoxShadow {
            visible: !AppThemeX.dark
            x: -2 * blur
            y: -2 * blur + 3
            width: card.width + 4 * blur
            height: card.height + 4 * blur
            color: AppThemeX.palette.shadow
            radius: 16
            blur: 12
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: AppThemeX.colors.surface
            border.width: AppThemeX.dark ? 1 : 0
            border.color: AppThemeX.palette.divider
        }

        ColumnLayout {
            id: body

            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            Text {
                text: card.title
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                font.capitalization: Font.AllUppercase
                color: AppThemeX.colors.onSurfaceVariant
            }
        }
    }

    component PillButton: ChoiceButton {
        id: pill

        implicitHeight: 44

        background: Item {
            RoundedGradientRect {
                anchors.fill: parent
                visible: pill.selected
                startColor: "#16307A"
                endColor: "#1565C0"
                radius: height / 2
            }

            Rectangle {
                anchors.fill: parent
                visible: !pill.selected
                radius: height / 2
                color: AppThemeX.colors.surfaceContainerHighest
            }

            FocusRing {
                control: pill
                radius: height / 2
            }
        }

        contentItem: Text {
            text: pill.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: pill.selected ? "white" : AppThemeX.colors.onSurfaceVariant
        }
    }

    component ThemeOption: ChoiceButton {
        id: option

        property string iconName
        property bool last: false

        Layout.fillWidth: true
        implicitHeight: 52

        background: Item {
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                visible: !option.last
                color: AppThemeX.palette.divider
            }

            FocusRing {
                control: option
                radius: 8
            }
        }

        contentItem: RowLayout {
            spacing: 14

            MaterialIcon {
                name: option.iconName
                size: 22
                color: option.selected ? AppThemeX.colors.primary : AppThemeX.colors.onSurfaceVariant
            }

            Text {
                Layout.fillWidth: true
                text: option.text
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: option.selected ? Font.DemiBold : Font.Normal
                color: option.selected ? AppThemeX.colors.primary : AppThemeX.colors.onSurface
            }

            MaterialIcon {
                objectName: "themeCheck"
                visible: option.selected
                name: "check"
                size: 22
                color: AppThemeX.colors.primary
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.settingsTitle
            leading: BackButton {
                visible: page.StackView.index > 0
                onClicked: AppHosts.navigator.pop()
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: cards.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: cards

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16

                SettingsCard {
                    objectName: "languageCard"
                    Layout.fillWidth: true
                    title: L10n.texts.settingsLanguage

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        PillButton {
                            objectName: "englishButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "English"
                            selected: vm.englishSelected
                            onChosen: vm.chooseLanguage("en")
                        }

                        PillButton {
                            objectName: "chineseButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "中文"
                            selected: vm.chineseSelected
                            onChosen: vm.chooseLanguage("zh")
                        }
                    }
                }

                SettingsCard {
                    objectName: "themeCard"
                    Layout.fillWidth: true
                    title: L10n.texts.settingsTheme

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        ThemeOption {
                            objectName: "systemThemeOption"
                            iconName: "brightness_auto"
                            text: L10n.texts.settingsThemeSystem
                            selected: vm.themeMode === "system"
                            onChosen: vm.chooseTheme("system")
                        }

                        ThemeOption {
                            objectName: "lightThemeOption"
                            iconName: "light_mode"
                            text: L10n.texts.settingsThemeLight
                            selected: vm.themeMode === "light"
                            onChosen: vm.chooseTheme("light")
                        }

                        ThemeOption {
                            objectName: "darkThemeOption"
                            iconName: "dark_mode"
                            text: L10n.texts.settingsThemeDark
                            selected: vm.themeMode === "dark"
                            last: true
                            onChosen: vm.chooseTheme("dark")
                        }
                    }
                }
            }
        }
    }
}
