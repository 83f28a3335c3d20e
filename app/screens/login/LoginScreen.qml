import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The sign-in screen, without an app bar. Neither field signs in on Enter: only the button does.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    LoginScreenModel {
        id: vm

        onUnfocusRequested: page.forceActiveFocus()
    }

    Component.onCompleted: Qt.callLater(vm.onFirstFrame)

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 64
        clip: true

        ColumnLayout {
            id: form

            width: Math.min(400, parent.width - 48)
            x: (parent.width - width) / 2
            y: 32
            spacing: 14

            AppLogo {
                Layout.alignment: Qt.AlignHCenter
            }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.texts.loginTitle
                Accessible.role: Accessible.Heading
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: 26
                font.weight: Font.Bold
                color: AppThemeX.colors.onSurface
            }

            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                horizontalAlignment: Text.AlignHCenter
                text: L10n.texts.loginSubtitle
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: AppThemeX.colors.onSurfaceVariant
            }

            FilledTextField {
                objectName: "loginUsername"
                Layout.fillWidth: true
                placeholderText: L10n.texts.loginUsername
                text: vm.username
                onTextEdited: vm.username = text
                Accessible.name: L10n.texts.loginUsername
            }

            PasswordField {
                objectName: "loginPassword"
                Layout.fillWidth: true
                placeholderText: L10n.texts.loginPassword
                hidden: vm.hidePassword
                text: vm.password
                onTextEdited: vm.password = text
                onEyeToggled: vm.toggleHidePassword()
                Accessible.name: L10n.texts.loginPassword
            }

            RowLayout {
                objectName: "rememberRow"
                Layout.fillWidth: true
                spacing: 4

                CheckBox {
                    objectName: "rememberBox"
                    checked: vm.remember
                    Accessible.name: L10n.texts.loginRemember
                    onToggled: vm.setRememberBox(checked)
                }

                Text {
                    Layout.fillWidth: true
                    text: L10n.texts.loginRemember
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: AppThemeX.colors.onSurface

                    TapHandler {
                        onTapped: vm.toggleRemember()
                    }
                }
            }

            Text {
                objectName: "loginError"
                Layout.fillWidth: true
                visible: vm.errorText.length > 0
                text: vm.errorText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppThemeX.statusText.danger
            }

            BrandGradientButton {
                objectName: "loginButton"
                Layout.fillWidth: true
                label: L10n.texts.loginButton
                loading: vm.busy
                onClicked: vm.signIn()
            }

            TextLink {
                objectName: "registerLink"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.loginRegisterPrompt + L10n.texts.loginRegisterLink
                styledText: L10n.texts.loginRegisterPrompt + "<b>" + L10n.texts.loginRegisterLink + "</b>"
                color: AppThemeX.colors.onSurfaceVariant
                onClicked: vm.openRegister()
            }

            Button {
                objectName: "guestButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: L10n.texts.loginGuest
                Accessible.name: text
                contentItem: Text {
                    text: L10n.texts.loginGuest
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.underline: true
                    color: AppThemeX.colors.primary
                }
                onClicked: vm.continueAsGuest()
            }
        }
    }
}
