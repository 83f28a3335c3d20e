import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "SettingsGroup / SettingsTile"

    // The first row shows its keyboard focus ring; taps are reported for the accessibility test.
    Component.onCompleted: languageTile.forceActiveFocus(Qt.TabFocusReason)

    SettingsGroup {
        Layout.fillWidth: true

        SettingsTile {
            id: languageTile

            icon: "language"
            title: L10n.isChinese ? "语言" : "Language"
            subtitle: L10n.isChinese ? "简体中文" : "English"
            tappable: true
            accent: AppThemeX.palette.brand
            onTapped: console.info("tapped: " + title)
        }

        SettingsTile {
            icon: "dark_mode"
            title: L10n.isChinese ? "外观" : "Appearance"
            subtitle: L10n.isChinese ? "跟随系统" : "Follow system"
            tappable: true
            accent: AppThemeX.palette.svipColor
        }

        SettingsTile {
            icon: "notifications"
            title: L10n.isChinese ? "通知" : "Notifications"
            subtitle: L10n.isChinese ? "工单回复提醒" : "Ticket replies"
            trailing: Component { Switch { checked: true } }
        }

        SettingsTile {
            icon: "info"
            title: L10n.isChinese ? "版本" : "Version"
            subtitle: "1.0.7"
        }
    }

    SettingsGroup {
        Layout.fillWidth: true

        SettingsTile {
            icon: "logout"
            title: L10n.isChinese ? "退出登录" : "Sign out"
            subtitle: L10n.isChinese ? "退出当前账号" : "Leave this account"
            tappable: true
            iconColor: AppThemeX.palette.danger
        }
    }

    Item { Layout.fillHeight: true }
}
