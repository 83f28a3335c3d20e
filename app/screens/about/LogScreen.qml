import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The proxy engine's newest lines as plain text, errors and warnings in their colours. The list
// follows new lines; the copy button puts them all on the clipboard.
Rectangle {
    id: page

    property alias viewModel: vm

    color: AppThemeX.pageBackground

    LogScreenModel {
        id: vm

        onFollowRequested: if (list.visible) Qt.callLater(page.scrollToEnd)
    }

    // The list lays out its end to know where that is, then glides there from where it was. The end
    // includes the bottom margin, which positionViewAtEnd leaves out.
    function scrollToEnd() {
        follow.stop()
        const from = list.contentY
        list.positionViewAtEnd()
        const to = Math.max(list.originY - list.topMargin,
                            list.originY + list.contentHeight + list.bottomMargin - list.height)
        list.contentY = from
        follow.from = from
        follow.to = to
        follow.start()
    }

    NumberAnimation {
        id: follow

        target: list
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: L10n.texts.xrayLogTitle
            scrolledUnder: list.visible && !list.atYBeginning
            leading: BackButton {
                onClicked: AppHosts.navigator.pop()
            }
            actions: ToolButton {
                id: copyButton

                objectName: "copyLogsButton"
                enabled: vm.hasLines
                Accessible.name: L10n.texts.xrayLogCopy
                ToolTip.visible: hovered
                ToolTip.text: L10n.texts.xrayLogCopy
                contentItem: MaterialIcon {
                    name: "content_copy"
                    size: 22
                    color: AppThemeX.colors.onSurface
                    opacity: parent.enabled ? 1 : 0.38
                }
                onClicked: vm.copyAll()

                ItemAccessibility {
                    item: copyButton
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "emptyLog"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: !vm.hasLines
                spacing: 8

                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "terminal"
                    size: 56
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.texts.xrayLogEmpty
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: AppThemeX.colors.onSurface
                }

                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.texts.xrayLogEmptyHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: AppThemeX.colors.onSurfaceVariant
                }
            }

            ListView {
                id: list

                objectName: "logList"
                anchors.fill: parent
                visible: vm.hasLines
                model: vm.lines
                clip: true
                topMargin: 8
                bottomMargin: 8
                leftMargin: 12
                rightMargin: 12

                ScrollBar.vertical: ScrollBar {}

                delegate: Text {
                    required property string line
                    required property string tone

                    width: ListView.view.width - 24
                    text: line
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: 12
                    topPadding: 2
                    bottomPadding: 2
                    color: tone === "danger" ? AppThemeX.statusText.danger
                         : tone === "warning" ? AppThemeX.statusText.warning : AppThemeX.colors.onSurface
                }
            }
        }
    }
}
