import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "AppPalette / ColorScheme"

    component Swatch: RowLayout {
        property string name
        property color value

        spacing: 8

        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 20
            radius: 4
            color: parent.value
            border.width: 1
            border.color: AppThemeX.colors.outline
        }

        Text {
            text: parent.name + "  " + parent.value
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: AppThemeX.colors.onSurface
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 6

        Swatch { name: "brandDeep"; value: AppThemeX.palette.brandDeep }
        Swatch { name: "brand"; value: AppThemeX.palette.brand }
        Swatch { name: "brandAccent"; value: AppThemeX.palette.brandAccent }
        Swatch { name: "vipColor"; value: AppThemeX.palette.vipColor }
        Swatch { name: "svipColor"; value: AppThemeX.palette.svipColor }
        Swatch { name: "success"; value: AppThemeX.palette.success }
        Swatch { name: "warning"; value: AppThemeX.palette.warning }
        Swatch { name: "danger"; value: AppThemeX.palette.danger }
        Swatch { name: "divider"; value: AppThemeX.palette.divider }
        Swatch { name: "shadow"; value: AppThemeX.palette.shadow }
        Swatch { name: "primary"; value: AppThemeX.colors.primary }
        Swatch { name: "onPrimary"; value: AppThemeX.colors.onPrimary }
        Swatch { name: "secondary"; value: AppThemeX.colors.secondary }
        Swatch { name: "error"; value: AppThemeX.colors.error }
        Swatch { name: "surface"; value: AppThemeX.colors.surface }
        Swatch { name: "onSurface"; value: AppThemeX.colors.onSurface }
        Swatch { name: "primaryContainer"; value: AppThemeX.colors.primaryContainer }
        Swatch { name: "secondaryContainer"; value: AppThemeX.colors.secondaryContainer }
        Swatch { name: "tertiary"; value: AppThemeX.colors.tertiary }
        Swatch { name: "surfaceContainerHighest"; value: AppThemeX.colors.surfaceContainerHighest }
        Swatch { name: "onSurfaceVariant"; value: AppThemeX.colors.onSurfaceVariant }
        Swatch { name: "outline"; value: AppThemeX.colors.outline }
        Swatch { name: "outlineVariant"; value: AppThemeX.colors.outlineVariant }
        Swatch { name: "background"; value: AppThemeX.colors.background }
        Swatch { name: "pageBackground"; value: AppThemeX.pageBackground }
        Swatch { name: "textFieldFill"; value: AppThemeX.textFieldFill }
    }

    Item { Layout.fillHeight: true }
}
