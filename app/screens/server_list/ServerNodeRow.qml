import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// A node row or a country header of the server list. The whole row is the tap target; the star and
// the expand button take their own taps.
AbstractButton {
    id: row

    property string kind
    property string title
    property string subtitle
    property string flagCode
    property string flagEmoji
    property string healthRole
    property string latencyText
    property string latencyRole
    property bool busy
    property bool recommended
    property var chips: []
    property string degradedBadge
    property bool selected
    property string trailing
    property bool locked
    property bool expanded
    property bool dividerAbove

    signal starTapped()

    function paletteColor(role) {
        return role === "muted" || role === "" ? AppThemeX.colors.onSurfaceVariant : AppThemeX.palette[role]
    }

    function statusTextColor(role) {
        return role === "muted" || role === "" ? AppThemeX.colors.onSurfaceVariant : AppThemeX.statusText[role]
    }

    implicitHeight: Math.max(60, content.implicitHeight + 20)
    Accessible.role: Accessible.Button
    Accessible.name: subtitle !== "" ? title + ", " + subtitle : title

    background: Rectangle {
        color: row.selected ? Qt.rgba(AppThemeX.colors.primary.r, AppThemeX.colors.primary.g, AppThemeX.colors.primary.b, 0.08)
                            : "transparent"

        FocusRing {
            control: row
            inset: 2
            radius: 6
        }

        Rectangle {
            visible: row.dividerAbove
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 64
            height: 1
            color: AppThemeX.palette.divider
        }
    }

    contentItem: RowLayout {
        id: content

        spacing: 12

        CountryFlag {
            Layout.leftMargin: 16
            Layout.preferredWidth: 32
            code: row.flagCode
            fallback: row.flagEmoji
            size: 24
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            RowLayout {
                spacing: 6

                Text {
                    objectName: "rowTitle"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: AppThemeX.colors.onSurface
                }

                Rectangle {
                    width: 7
                    height: 7
                    radius: 3.5
                    color: row.paletteColor(row.healthRole)
                }

                Text {
                    text: row.latencyText
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.family: "monospace"
                    color: row.statusTextColor(row.latencyRole)
                }

                Text {
                    visible: row.busy
                    text: L10n.texts.serverListBusy
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: AppThemeX.statusText.warning
                }

                Chip {
                    visible: row.recommended
                    text: L10n.texts.serverListRecommended
                    tintOpacity: 0.12
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            Text {
                Layout.fillWidth: true
                visible: row.subtitle !== "" && row.subtitle !== row.title
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppThemeX.colors.onSurfaceVariant
            }

            Flow {
                Layout.fillWidth: true
                visible: row.chips.length > 0
                spacing: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: L10n.texts.serverListUnlockVerified

                Repeater {
                    model: row.chips

                    Chip {
                        required property string modelData

                        text: modelData
                        textColor: AppThemeX.statusText.success
                        tintOpacity: 0.12
                        bold: false
                    }
                }
            }
        }

        DegradedBadge {
            visible: row.degradedBadge !== ""
            label: row.degradedBadge
            fontSize: 11
        }

        MaterialIcon {
            visible: row.locked
            Layout.rightMargin: row.trailing === "lock" ? 16 : 0
            name: "lock"
            size: 20
            color: AppThemeX.colors.onSurfaceVariant
        }

        AbstractButton {
            id: starButton

            objectName: "starButton"
            visible: row.trailing === "starFilled" || row.trailing === "starOutlined"
            Layout.rightMargin: 8
            implicitWidth: 40
            implicitHeight: 40
            // Checkable, so that a screen reader hears a check box and whether it is checked: a button
            // control gives the bus its own role over the one set here. The press only asks for the
            // change; the binding follows the favourites as they are stored.
            checkable: true
            checked: row.trailing === "starFilled"
            Accessible.name: L10n.texts.serverListStar + ", " + row.title
            background: FocusRing {
                control: starButton
                inset: 0
                radius: width / 2
            }
            contentItem: MaterialIcon {
                name: row.trailing === "starFilled" ? "star" : "star_border"
                size: 22
                color: row.trailing === "starFilled" ? AppThemeX.statusText.vip : AppThemeX.colors.onSurfaceVariant
            }
            onClicked: row.starTapped()
        }

        AbstractButton {
            id: expandButton

            objectName: "expandButton"
            visible: row.trailing === "expand"
            Layout.rightMargin: 8
            implicitWidth: 40
            implicitHeight: 40
            Accessible.role: Accessible.Button
            Accessible.name: (row.expanded ? L10n.texts.serverListCollapse : L10n.texts.serverListExpand) + ", " + row.title
            background: FocusRing {
                control: expandButton
                inset: 0
                radius: width / 2
            }
            contentItem: MaterialIcon {
                name: row.expanded ? "expand_less" : "expand_more"
                size: 24
                color: AppThemeX.colors.onSurfaceVariant
            }
            onClicked: row.clicked()
        }
    }
}
