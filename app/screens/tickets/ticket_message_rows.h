#pragma once

#include "l10n/app_localizations.h"
#include "models/ticket.h"
#include "utils/clock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace marvu {

// One message of the conversation, ready to draw as a bubble.
struct TicketMessageRow {
    enum class Content { Text, Log, Image, Diagnostic, Recalled };

    QString id;
    bool fromUser = false;
    Content content = Content::Text;
    QString html;  // Text: the linkified message
    QString text;  // Text: the message as typed; Log: the log; Image: the caption; Recalled: the recalled notice
    QStringList imageUrls;  // empty where an address may not be loaded
    std::optional<QString> quote;  // the quoted message as the quote box shows it
    QString time;
    bool canReply = false;
    bool canRecall = false;

    QVariantMap toVariant() const;
};

// The bubbles of a ticket in its order. A message can be quoted unless recalled, and recalled while
// it is the user's own, not recalled, and less than two minutes old at `now`.
QList<TicketMessageRow> ticketMessageRows(const Ticket &ticket, SysMicros now, const AppLocalizations &texts);

// How a quote shows a message: the recalled notice, its text, or "🖼" for one without text.
QString quotedText(const TicketMessage &message, const AppLocalizations &texts);

// True when the user may still recall the message at `now`.
bool canRecallMessage(const TicketMessage &message, SysMicros now);

}  // namespace marvu
