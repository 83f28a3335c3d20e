import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "BrandGradientButton"

    BrandGradientButton {
        label: L10n.isChinese ? "一键连接" : "Connect"
        icon: "power_settings_new"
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
