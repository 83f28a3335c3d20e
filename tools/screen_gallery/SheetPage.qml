import QtQuick
import QtQuick.Layouts
import Marvu

// The frame of a gallery sheet: a caption naming the piece, language and theme, then the content.
Item {
    id: page

    property string title
    property bool settled: true
    default property alias content: body.data

    ColumnLayout {
        id: body

        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: page.title + "  ·  " + L10n.localeName + "  ·  " + (AppThemeX.dark ? "dark" : "light")
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: AppThemeX.colors.onSurfaceVariant
        }
    }
}
