import QtQuick
import QtQuick.Controls
import Marvu

// The root page: the introduction, the login screen or the main shell, as the gate decides, and a
// centred spinner while it cannot yet.
Item {
    id: gate

    readonly property string page: controller.page

    AuthGateController {
        id: controller

        window: gate.Window.window
    }

    Column {
        anchors.centerIn: parent
        spacing: 16
        visible: controller.page === "progress"

        Text {
            objectName: "productName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.texts.appTitle
            textFormat: Text.PlainText
            font.pixelSize: 32
            font.weight: Font.DemiBold
            color: AppThemeX.colors.onSurface
        }

        BusyIndicator {
            objectName: "gateProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
    }

    Loader {
        id: screen

        objectName: "gateScreen"
        anchors.fill: parent
        source: {
            switch (controller.page) {
            case "onboarding":
                return "qrc:/qt/qml/Marvu/screens/onboarding/OnboardingScreen.qml"
            case "login":
                return "qrc:/qt/qml/Marvu/screens/login/LoginScreen.qml"
            case "shell":
                return "qrc:/qt/qml/Marvu/screens/shell/MainShell.qml"
            }
            return ""
        }
    }
}
