import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "TicketDetailScreen"

    readonly property bool zh: L10n.isChinese
    readonly property var rows: [
        { messageId: "m1", fromUser: true, content: "text", hasQuote: false, time: "09:05", canReply: true, canRecall: true,
          html: zh ? "<span style=\"white-space:pre-wrap\">更新后连不上，日志见 <a href=\"http://example.com/log\">example.com/log</a></span>"
                   : "<span style=\"white-space:pre-wrap\">It stopped connecting after the update, see <a href=\"http://example.com/log\">example.com/log</a></span>" },
        { messageId: "m2", fromUser: false, content: "text", hasQuote: true, quote: zh ? "更新后连不上" : "It stopped connecting after the update",
          time: "09:12", canReply: true, canRecall: false,
          html: zh ? "<span style=\"white-space:pre-wrap\">请附上诊断信息，谢谢。</span>" : "<span style=\"white-space:pre-wrap\">Please attach a diagnostic bundle, thank you.</span>" },
        { messageId: "m3", fromUser: false, content: "log", text: "[Info] started\n[Warning] dial tcp: i/o timeout", time: "09:13",
          hasQuote: false, canReply: true, canRecall: false },
        { messageId: "m4", fromUser: true, content: "image", text: zh ? "截图" : "Screenshot",
          imageUrls: ["qrc:/assets/flags/jp.svg", ""], time: "09:15", hasQuote: false, canReply: true, canRecall: true },
        { messageId: "m5", fromUser: true, content: "diagnostic", time: "09:16", hasQuote: false, canReply: true, canRecall: false },
        { messageId: "m6", fromUser: true, content: "recalled", text: L10n.texts.ticketMessageRecalled, time: "09:17",
          hasQuote: false, canReply: false, canRecall: false }
    ]

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 16

        TicketDetailScreen {
            Layout.fillWidth: true
            Layout.fillHeight: true
            vm: ({
                title: "#128", hasTicket: true, isLoading: false, error: "", isClosed: false, closedText: "",
                statusText: L10n.texts.ticketStatusInProgress, statusTone: "warning",
                descriptionCard: { title: zh ? "连接失败" : "Cannot connect", category: L10n.texts.ticketCategoryConnectionFailure,
                                   description: zh ? "更新后一直连不上。" : "Since the update it never connects.", time: "2026-03-01 09:00" },
                messages: rows, showDiagnosticBanner: true, hasReply: true, replyText: zh ? "请附上诊断信息" : "Please attach a diagnostic bundle",
                pendingImageUrls: ["qrc:/assets/flags/jp.svg", "qrc:/assets/flags/de.svg"], messageText: "", sending: false, diagnosticSent: false
            })
        }

        TicketDetailScreen {
            Layout.fillWidth: true
            Layout.fillHeight: true
            vm: ({
                title: "#97", hasTicket: true, isLoading: false, error: "", isClosed: true,
                closedText: L10n.texts.ticketDetailClosedByUser, statusText: L10n.texts.ticketStatusClosed, statusTone: "muted",
                descriptionCard: { title: zh ? "无法登录" : "Cannot sign in", category: L10n.texts.ticketCategoryAuthIssue,
                                   description: zh ? "密码正确但提示错误。" : "The password is right but it says wrong.", time: "2025-12-30 21:40" },
                messages: rows.slice(0, 2), showDiagnosticBanner: false, hasReply: false, replyText: "",
                pendingImageUrls: [], messageText: "", sending: false, diagnosticSent: false
            })
        }
    }
}
