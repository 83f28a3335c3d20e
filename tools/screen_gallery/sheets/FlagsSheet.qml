import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "CountryFlag"

    readonly property var samples: [
        ["SG", "Singapore"], ["HK", "Hong Kong"], ["TW", "Taiwan"], ["MO", "Macao"], ["JP", "Japan"],
        ["KR", "South Korea"], [" US ", "United States"], ["GB", "United Kingdom"], ["DE", "Germany"],
        ["FR", "France"], ["NL", "Netherlands"], ["CA", "Canada"], ["AU", "Australia"], ["IN", "India"],
        ["TR", "Türkiye"], ["AE", "UAE"], ["BR", "Brazil"], ["CN", "China"], ["mx", "Mexico"],
        ["np", "Nepal"], ["ZA", "South Africa"], ["XX", "Nowhere"]
    ]

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        rowSpacing: 8
        columnSpacing: 16

        Repeater {
            model: samples

            RowLayout {
                required property var modelData

                spacing: 10

                CountryFlag {
                    code: modelData[0]
                    fallback: "🏳️"
                    size: 22
                }

                Text {
                    text: L10n.country(modelData[0].trim(), modelData[1])
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: AppThemeX.colors.onSurface
                }
            }
        }
    }

    Item { Layout.fillHeight: true }
}
