import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

// The home screen's pieces in their looks: the server card (fastest, a node, an unavailable node),
// the speed row, the degraded badge and the three membership banners.
SheetPage {
    title: "ServerSelectorCard · StatsBar · DegradedBadge · ExpiryRenewalBanner"

    readonly property bool zh: L10n.isChinese

    ServerSelectorCard {
        Layout.fillWidth: true
        card: ({ fastest: true, title: L10n.texts.nodeFastestTitle, subtitle: L10n.texts.nodeFastestSubtitle })
    }

    ServerSelectorCard {
        Layout.fillWidth: true
        card: ({ fastest: false, title: zh ? "东京 1" : "Tokyo 1", subtitle: zh ? "流媒体" : "Streaming",
                 flagCode: "JP", flagEmoji: "🇯🇵", dotRole: "success", badge: "", connected: true })
    }

    ServerSelectorCard {
        Layout.fillWidth: true
        card: ({ fastest: false, title: zh ? "香港" : "Hong Kong", subtitle: "", flagCode: "HK", flagEmoji: "🇭🇰",
                 dotRole: "danger", badge: L10n.texts.nodeUnavailable, connected: false })
    }

    StatsBar {
        Layout.fillWidth: true
        downloadText: "2.50 MB/s"
        uploadText: "179.2 KB/s"
    }

    RowLayout {
        spacing: 12

        DegradedBadge {
            label: L10n.texts.nodeDegraded
        }

        DegradedBadge {
            label: L10n.texts.nodeUnavailable
            fontSize: 9
        }
    }

    ExpiryRenewalBanner {
        Layout.fillWidth: true
        kind: "soon"
        message: L10n.texts.expiryBannerSoon.arg(3)
        actionLabel: L10n.texts.expiryBannerRenew
    }

    ExpiryRenewalBanner {
        Layout.fillWidth: true
        kind: "expired"
        message: L10n.texts.expiryBannerExpired
        actionLabel: L10n.texts.expiryBannerRenew
    }

    ExpiryRenewalBanner {
        Layout.fillWidth: true
        kind: "degraded"
        message: L10n.texts.expiryBannerDegraded
        actionLabel: L10n.texts.expiryBannerUpgrade
    }

    Item { Layout.fillHeight: true }
}
