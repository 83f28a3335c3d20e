import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "AppBar / AppCard / FilledTextField / SegmentedButtons"

    AppBar {
        Layout.fillWidth: true
        title: L10n.isChinese ? "设置" : "Settings"
        scrolledUnder: true
        leading: MaterialIcon { name: "arrow_back"; size: 24; color: AppThemeX.colors.onSurface }
    }

    AppCard {
        Layout.fillWidth: true
        Layout.preferredHeight: 88

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4

            Text {
                text: L10n.isChinese ? "本月已用流量" : "Data used this month"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppThemeX.colors.onSurfaceVariant
            }

            Text {
                text: "12.4 GB / 50 GB"
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: AppThemeX.colors.onSurface
            }
        }
    }

    FilledTextField {
        Layout.fillWidth: true
        placeholderText: L10n.isChinese ? "用户名" : "Username"
    }

    FilledTextField {
        id: focused

        Layout.fillWidth: true
        text: "marvu-user"
        Component.onCompleted: forceActiveFocus()
    }

    SegmentedButtons {
        Layout.fillWidth: true
        segments: L10n.isChinese ? ["跟随系统", "浅色", "深色"] : ["System", "Light", "Dark"]
        currentIndex: AppThemeX.dark ? 2 : 1
    }

    RowLayout {
        spacing: 16

        CircularProgress { size: 28; strokeWidth: 3 }

        Rectangle {
            Layout.preferredWidth: 160
            Layout.preferredHeight: 1
            color: AppThemeX.palette.divider
        }

        Text {
            text: L10n.isChinese ? "成功" : "Success"
            textFormat: Text.PlainText
            color: AppThemeX.palette.success
        }

        Text {
            text: L10n.isChinese ? "警告" : "Warning"
            textFormat: Text.PlainText
            color: AppThemeX.palette.warning
        }
    }

    Item { Layout.fillHeight: true }
}
