import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "BrandGradientButton"

    // The first button shows its keyboard focus ring; presses are reported for the accessibility test.
    Component.onCompleted: connectButton.forceActiveFocus(Qt.TabFocusReason)

    BrandGradientButton {
        id: connectButton

        label: L10n.isChinese ? "一键连接" : "Connect"
        icon: "power_settings_new"
        onClicked: console.info("clicked: " + label)
    }

    BrandGradientButton {
        label: L10n.isChinese ? "登录后可用" : "Sign in first"
        enabled: false
    }

    BrandGradientButton {
        label: L10n.isChinese ? "正在连接" : "Connecting"
        loading: true
    }

    BrandGradientButton {
        Layout.alignment: Qt.AlignHCenter
        implicitHeight: 40
        inset: 20
        label: L10n.isChinese ? "升级会员" : "Upgrade"
        icon: "workspace_premium"
    }

    Item { Layout.fillHeight: true }
}
