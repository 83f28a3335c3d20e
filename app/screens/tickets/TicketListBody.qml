import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The ticket list by its phase: a spinner, the failure with "Retry", the empty hint, or the rows.
Item {
    id: body

    property string phase: "loading"
    property var tickets: []

    signal retryRequested
    signal refreshRequested
    signal ticketTapped(string ticketId)

    BusyIndicator {
        anchors.centerIn: parent
        visible: body.phase === "loading"
        running: visible
    }

    Column {
        anchors.centerIn: parent
        visible: body.phase === "error"
        spacing: 8

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: L10n.texts.ticketListLoadFailed
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: AppThemeX.colors.onSurfaceVariant
        }

        Button {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: L10n.texts.ticketListRetry
            onClicked: body.retryRequested()
        }
    }

    Column {
        anchors.centerIn: parent
        visible: body.phase === "empty"
        spacing: 8

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "confirmation_number"
            size: 56
            color: AppThemeX.palette.divider
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: L10n.texts.ticketListEmpty
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: AppThemeX.colors.onSurfaceVariant
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: L10n.texts.ticketListEmptyHint
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: AppThemeX.colors.onSurfaceVariant
        }
    }

    ListView {
        id: list

        objectName: "ticketList"
        anchors.fill: parent
        visible: body.phase === "list"
        model: body.phase === "list" ? body.tickets : []
        boundsBehavior: Flickable.DragOverBounds
        // Pulled down past the top and let go: refresh.
        onDragEnded: if (contentY < -64) body.refreshRequested()

        delegate: ItemDelegate {
            id: row

            required property var modelData

            width: ListView.view.width
            height: 72
            focusPolicy: Qt.StrongFocus
            Accessible.name: modelData.title
            Accessible.description: modelData.number + ", " + modelData.status + ", " + modelData.date
            onClicked: body.ticketTapped(modelData.ticketId)

            contentItem: RowLayout {
                spacing: 12

                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: Qt.rgba(badge.toneColor.r, badge.toneColor.g, badge.toneColor.b, 0.12)

                    Text {
                        anchors.centerIn: parent
                        text: row.modelData.number
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: badge.toneColor
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        Rectangle {
                            objectName: "unreadDot"
                            visible: row.modelData.unread
                            Layout.preferredWidth: 8
                            Layout.preferredHeight: 8
                            radius: 4
                            color: AppThemeX.palette.danger
                        }

                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 15
                            font.weight: row.modelData.unread ? Font.Bold : Font.DemiBold
                            color: AppThemeX.colors.onSurface
                        }
                    }

                    RowLayout {
                        spacing: 8

                        TicketStatusBadge {
                            id: badge

                            text: row.modelData.status
                            tone: row.modelData.tone
                        }

                        Text {
                            text: row.modelData.date
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppThemeX.colors.onSurfaceVariant
                        }
                    }
                }

                MaterialIcon {
                    name: "chevron_right"
                    size: 20
                    color: AppThemeX.palette.divider
                }
            }

            FocusRing {
                control: row
                inset: 2
                radius: 8
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 72
                height: 0.5
                color: AppThemeX.palette.divider
            }
        }
    }
}
