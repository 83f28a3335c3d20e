/*
 * Checks what the ticket screen shows, without the screen: times written in the local zone, and
 * the rows built from a ticket's messages. The row builder receives the current instant and the
 * translations as arguments, so recall limits and texts can be tested without a clock or a system
 * language. The time functions depend on the zone of the process, which each row of that test sets
 * for itself.
 */
#include "l10n/app_localizations.h"
#include "screens/tickets/ticket_message_rows.h"
#include "screens/tickets/ticket_time_format.h"
#include "support/qstring_printer.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Builds a message in ticket t1 with defaults for everything but the id. The time must be valid
// ISO text, as the parse result is dereferenced without a check.
TicketMessage message(const char *id, SenderType sender = SenderType::USER, MessageType type = MessageType::TEXT,
                      const char *content = "hello", const char *createdAt = "2026-03-01T08:00:00Z")
{
    TicketMessage m;
    m.id = id;
    m.ticketId = "t1";
    m.senderType = sender;
    m.messageType = type;
    m.content = content;
    m.createdAt = *IsoTime::parse(QString::fromLatin1(createdAt));
    return m;
}

TEST(TicketTimes, LocalDatesAndTimesInSetZones)
{
    struct Row {
        const char *zone;
        const char *time;
        const char *date;
        const char *dateTime;
        const char *timeOfDay;
    };
    // Shanghai is 8 hours ahead, so 23:30 on 31 January becomes 07:30 on 1 February. "UTC-6"
    // follows the POSIX sign, six hours ahead of UTC, so 20:00 on 31 December falls at 02:00 in
    // the new year. The year 987 is written without a leading zero. New York is 5 hours behind on
    // that date, and 59.999 seconds are cut off, not rounded up to 09:06.
    const std::vector<Row> rows = {
        {"Asia/Shanghai", "2025-01-31T23:30:00Z", "2025-02-01", "2025-02-01 07:30", "07:30"},
        {"UTC-6", "2025-12-31T20:00:00Z", "2026-01-01", "2026-01-01 02:00", "02:00"},
        {"UTC", "0987-03-07T09:05:00Z", "987-03-07", "987-03-07 09:05", "09:05"},
        {"America/New_York", "2025-03-07T14:05:59.999Z", "2025-03-07", "2025-03-07 09:05", "09:05"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.zone);
        // Has to be in place before the formatting calls, which take no zone of their own.
        const ScopedTimeZone zone(row.zone);
        const IsoTime time = *IsoTime::parse(QString::fromLatin1(row.time));
        EXPECT_EQ(ticketDate(time), row.date);
        EXPECT_EQ(ticketDateTime(time), row.dateTime);
        EXPECT_EQ(ticketTimeOfDay(time), row.timeOfDay);
    }
}

TEST(TicketMessageRows, RecallIsOfferedForTheUsersOwnMessagesUnderTwoMinutes)
{
    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations("en");
    const SysMicros created = IsoTime::parse(u"2026-03-01T08:00:00Z")->instant();
    Ticket ticket;
    // Passing a time to copyWith marks the message as recalled, which takes away both actions
    // whatever its age.
    TicketMessage recalled = message("m3").copyWith(*IsoTime::parse(u"2026-03-01T08:00:30Z"));
    ticket.messages = {message("m1"), message("m2", SenderType::ADMIN), recalled};
    struct Row {
        std::chrono::microseconds age;
        bool ownRecallable;
    };
    // The limit is strict and counted in microseconds: 119,999,999 µs is one short of two minutes
    // and still allowed, while exactly 120 s is too late.
    for (const Row &row : {Row{119s, true}, Row{119'999'999us, true}, Row{120s, false}, Row{300s, false}}) {
        const QList<TicketMessageRow> rows = ticketMessageRows(ticket, created + row.age, *english);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].canRecall, row.ownRecallable) << row.age.count();
        EXPECT_TRUE(rows[0].canReply);
        EXPECT_FALSE(rows[1].canRecall);  // support's
        EXPECT_TRUE(rows[1].canReply);
        EXPECT_FALSE(rows[2].canRecall);  // already recalled: no actions at all
        EXPECT_FALSE(rows[2].canReply);
    }
}

TEST(TicketMessageRows, ContentByTypeAndQuotes)
{
    const std::unique_ptr<AppLocalizations> chinese = lookupAppLocalizations("zh");
    Ticket ticket;
    TicketMessage image = message("img", SenderType::USER, MessageType::IMAGE, "");
    // The file address must not be loaded, but its place is kept as an empty string, so three
    // addresses in give three entries out.
    image.imageUrls = {"https://cdn/1.png", "file:///etc/passwd", "http://cdn/2.png"};
    TicketMessage recalledImage = message("gone", SenderType::USER, MessageType::IMAGE, "caption");
    recalledImage.imageUrls = {"https://cdn/3.png"};
    // Recalled after its caption and picture were set, so the row must hide both and show only the
    // notice.
    recalledImage = recalledImage.copyWith(*IsoTime::parse(u"2026-03-01T08:01:00Z"));
    TicketMessage quotesImage = message("q1", SenderType::ADMIN, MessageType::TEXT, "nice");
    quotesImage.replyToId = "img";
    TicketMessage quotesRecalled = message("q2", SenderType::ADMIN, MessageType::TEXT, "ok");
    quotesRecalled.replyToId = "gone";
    TicketMessage quotesNothing = message("q3", SenderType::USER, MessageType::TEXT, "?");
    // No message in the ticket has this id, so the row carries no quote at all instead of an empty
    // one.
    quotesNothing.replyToId = "missing";
    ticket.messages = {image,
                       recalledImage,
                       message("log", SenderType::ADMIN, MessageType::LOG, "line 1"),
                       message("diag", SenderType::USER, MessageType::DIAGNOSTIC, ""),
                       quotesImage,
                       quotesRecalled,
                       quotesNothing};
    // Nothing below checks whether a message can be recalled, so the epoch will do as the current
    // instant.
    const QList<TicketMessageRow> rows = ticketMessageRows(ticket, SysMicros{}, *chinese);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].content, TicketMessageRow::Content::Image);
    EXPECT_EQ(rows[0].text, "");
    EXPECT_EQ(rows[0].imageUrls, (QStringList{"https://cdn/1.png", "", "http://cdn/2.png"}));
    EXPECT_EQ(rows[1].content, TicketMessageRow::Content::Recalled);
    EXPECT_EQ(rows[1].text, "此消息已撤回");
    EXPECT_TRUE(rows[1].imageUrls.isEmpty());
    EXPECT_EQ(rows[2].content, TicketMessageRow::Content::Log);
    EXPECT_EQ(rows[2].text, "line 1");
    EXPECT_FALSE(rows[2].fromUser);
    EXPECT_EQ(rows[3].content, TicketMessageRow::Content::Diagnostic);
    // The quoted picture has no text of its own, so a picture sign stands in for it.
    EXPECT_EQ(rows[4].quote, "🖼");
    EXPECT_EQ(rows[4].text, "nice") << "the plain text beside the linked one, for screen readers";
    // A quote must not bring back what was recalled: it shows the notice, not the caption.
    EXPECT_EQ(rows[5].quote, "此消息已撤回");
    EXPECT_EQ(rows[6].quote, std::nullopt);
    // The pre-wrap style keeps the line breaks and runs of spaces that HTML would otherwise fold
    // together.
    EXPECT_EQ(rows[6].html, "<span style=\"white-space:pre-wrap\">?</span>");
}

}  // namespace
