import QtQuick
import QtQuick.Layouts
import Marvu

// Who is signed in: avatar, name and tier badge, then the expiry line or the month's data meter.
AppCard {
    id: card

    property string username
    property string roleKind: "free"
    property string roleLabel
    property string expiryLine
    property bool showMeter: false
    property real meterFraction: 0
    property string meterText
    property string meterTone: "success"

    readonly property color meterColor: meterTone === "danger" ? AppThemeX.palette.danger
                                      : meterTone === "warning" ? AppThemeX.palette.warning : AppThemeX.palette.success
    readonly property color meterTextColor: meterTone === "danger" ? AppThemeX.statusText.danger
                                          : meterTone === "warning" ? AppThemeX.statusText.warning : AppThemeX.statusText.success
    readonly property bool hasDetail: expiryLine !== "" || showMeter

    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: [username, roleLabel, expiryLine,
                      expiryLine === "" && showMeter ? L10n.texts.profileMonthlyData + " " + meterText : ""]
                     .filter(part => part !== "").join(", ")

    component RoleBadge: Rectangle {
        id: badge

        property string kind
        property string label
        readonly property color tint: kind === "svip" ? AppThemeX.palette.svipColor
                                    : kind === "vip" ? AppThemeX.palette.vipColor : AppThemeX.colors.onSurfaceVariant
        readonly property color textTint: kind === "svip" ? AppThemeX.statusText.svip
                                        : kind === "vip" ? AppThemeX.statusText.vip : AppThemeX.colors.onSurfaceVariant

        implicitWidth: badgeText.implicitWidth + 16
        implicitHeight: badgeText.implicitHeight + 6
        radius: height / 2
        color: kind === "free" ? AppThemeX.colors.surfaceContainerHighest : Qt.rgba(tint.r, tint.g, tint.b, 0.16)

        Text {
            id: badgeText

            anchors.centerIn: parent
            text: badge.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Bold
            color: badge.textTint
        }
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                radius: 26
                color: AppThemeX.colors.primaryContainer

                MaterialIcon {
                    anchors.centerIn: parent
                    name: "person"
                    size: 30
                    color: AppThemeX.colors.primary
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    objectName: "profileUsername"
                    Layout.fillWidth: true
                    text: card.username
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: AppThemeX.colors.onSurface
                }

                RoleBadge {
                    objectName: "roleBadge"
                    kind: card.roleKind
                    label: card.roleLabel
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            visible: card.hasDetail
            height: 1
            color: AppThemeX.palette.divider
        }

        RowLayout {
            objectName: "expiryLine"
            Layout.fillWidth: true
            visible: card.expiryLine !== ""
            spacing: 8

            MaterialIcon {
                name: "schedule"
                size: 18
                color: AppThemeX.colors.onSurfaceVariant
            }

            Text {
                Layout.fillWidth: true
                text: card.expiryLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppThemeX.colors.onSurfaceVariant
            }
        }

        ColumnLayout {
            objectName: "quotaMeter"
            Layout.fillWidth: true
            visible: card.expiryLine === "" && card.showMeter
            spacing: 8

            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: L10n.texts.profileMonthlyData
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: AppThemeX.colors.onSurfaceVariant
                }

                Text {
                    objectName: "meterText"
                    text: card.meterText
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: card.meterTextColor
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: AppThemeX.colors.surfaceContainerHighest

                Rectangle {
                    objectName: "meterBar"
                    width: parent.width * Math.max(0, Math.min(1, card.meterFraction))
                    height: parent.height
                    radius: 3
                    color: card.meterColor
                }
            }
        }
    }
}
