/*
 * Works out the text, flag, health dot and badge of the server card from the VPN state and the
 * selected node. serverCardContent() picks the node first and derives the rest from it;
 * toVariantMap() then packs the fields under string keys for QML.
 */
#include "views/server_card_content.h"

#include "l10n/app_localizations.h"
#include "views/health_colors.h"

namespace marvu {

QVariantMap ServerCardContent::toVariantMap() const
{
    return {
        {QStringLiteral("fastest"), fastest},       {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},     {QStringLiteral("flagCode"), flagCode},
        {QStringLiteral("flagEmoji"), flagEmoji},   {QStringLiteral("dotRole"), dotRole},
        {QStringLiteral("badge"), badge},           {QStringLiteral("connected"), connected},
    };
}

ServerCardContent serverCardContent(const VpnState &vpn, const std::shared_ptr<const Server> &selected,
                                    const AppLocalizations &texts)
{
    ServerCardContent content;
    content.connected = vpn.status() == VpnStatus::connected;
    std::optional<Server> shown;
    // Connected without a known server falls through to the selected node, while connected stays
    // true.
    if (content.connected && vpn.connectedServer())
        shown = vpn.connectedServer();
    else if (selected)
        shown = *selected;
    // With no node, fastest keeps its default of true, and flag, dot and badge stay empty.
    if (!shown) {
        content.title = texts.text("nodeFastestTitle");
        content.subtitle = texts.text("nodeFastestSubtitle");
        return content;
    }
    const bool chinese = texts.isChinese();
    content.fastest = false;
    content.title = chinese ? shown->nameZh : shown->nameEn;
    // A missing name is replaced by the country; a missing description is left empty.
    if (content.title.isEmpty())
        content.title = shown->country;
    content.subtitle = chinese ? shown->descriptionZh : shown->descriptionEn;
    content.flagCode = shown->countryCode;
    content.flagEmoji = shown->flagEmoji();
    const bool usable = shown->canConnect();
    // A node that cannot be connected to gets the red role whatever its own health says.
    content.dotRole = healthDotColor(usable ? shown->health : QStringLiteral("red"));
    if (!usable)
        content.badge = texts.text(shown->locked ? "nodeUnavailable" : "nodeDegraded");
    return content;
}

}  // namespace marvu
