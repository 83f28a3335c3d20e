import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "TicketListScreen"

    readonly property bool zh: L10n.isChinese

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 16

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 2
            color: AppThemeX.pageBackground
            border.color: AppThemeX.palette.divider

            TicketListBody {
                anchors.fill: parent
                anchors.margins: 1
                phase: "list"
                tickets: [
                    { ticketId: "t1", number: "#128", title: zh ? "连接后无法打开网页" : "Pages do not load once connected",
                      status: L10n.texts.ticketStatusOpen, tone: "primary", unread: true, date: "2026-03-01" },
                    { ticketId: "t2", number: "#127", title: zh ? "晚上速度很慢" : "Slow speed in the evening",
                      status: L10n.texts.ticketStatusInProgress, tone: "warning", unread: false, date: "2026-02-27" },
                    { ticketId: "t3", number: "#119", title: zh ? "订单已支付但会员未到账" : "Paid order but no membership yet",
                      status: L10n.texts.ticketStatusResolved, tone: "success", unread: false, date: "2026-02-11" },
                    { ticketId: "t4", number: "#97", title: zh ? "无法登录" : "Cannot sign in",
                      status: L10n.texts.ticketStatusClosed, tone: "muted", unread: false, date: "2025-12-30" }
                ]
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: AppThemeX.pageBackground
                border.color: AppThemeX.palette.divider

                TicketListBody {
                    anchors.fill: parent
                    phase: "empty"
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: AppThemeX.pageBackground
                border.color: AppThemeX.palette.divider

                TicketListBody {
                    anchors.fill: parent
                    phase: "error"
                }
            }
        }
    }
}
