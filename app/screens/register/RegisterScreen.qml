import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The registration screen, pushed by the login screen. Neither field submits on Enter.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    RegisterScreenModel {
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
                text: L10n.texts.registerTitle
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
                text: L10n.texts.registerSubtitle
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: AppThemeX.colors.onSurfaceVariant
            }

            FilledTextField {
                objectName: "registerUsername"
                Layout.fillWidth: true
                placeholderText: L10n.texts.loginUsername
                text: vm.username
                onTextEdited: vm.username = text
                Accessible.name: L10n.texts.loginUsername
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: -8
                Layout.leftMargin: 16
                text: L10n.texts.registerUsernameHint
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }

            PasswordField {
                objectName: "registerPassword"
                Layout.fillWidth: true
                placeholderText: L10n.texts.loginPassword
                hidden: vm.hidePassword
                text: vm.password
                onTextEdited: vm.password = text
                onEyeToggled: vm.toggleHidePassword()
                Accessible.name: L10n.texts.loginPassword
            }

            FilledTextField {
                objectName: "registerInvite"
                Layout.fillWidth: true
                placeholderText: L10n.texts.registerInvite
                text: vm.inviteCode
                onTextEdited: vm.inviteCode = text
                Accessible.name: L10n.texts.registerInvite
            }

            Text {
                objectName: "registerMessage"
                Layout.fillWidth: true
                visible: vm.messageText.length > 0
                text: vm.messageText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppThemeX.statusText.danger
            }

            BrandGradientButton {
                objectName: "registerButton"
                Layout.fillWidth: true
                label: L10n.texts.registerButton
                enabled: vm.canSubmit
                loading: vm.busy
                onClicked: vm.submit()
            }

            TextLink {
                objectName: "signInLink"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.registerSignInPrompt + L10n.texts.registerSignInLink
                styledText: L10n.texts.registerSignInPrompt + "<b>" + L10n.texts.registerSignInLink + "</b>"
                color: AppThemeX.colors.onSurfaceVariant
                onClicked: vm.openSignIn()
            }
        }
    }
}
