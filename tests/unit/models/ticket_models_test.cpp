/*
 * Exercises reading, copying and writing of support tickets, their messages and the FAQ texts. Two
 * helpers supply minimal valid JSON, and tests add, replace or erase members to reach a single
 * case. Unknown enumeration names fall back quietly, whereas missing required members and most
 * unreadable times stop the read. The later tests turn to copies, the ordered body of a new
 * ticket, and the choice between Chinese and English text.
 */
#include "models/create_ticket_request.h"
#include "models/faq_category.h"
#include "models/ticket.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;

namespace {

// Holds what a ticket cannot be read without; the default values below depend on nothing else
// being added here.
Json ticketJson()
{
    return Json::parse(R"({"id":"t1","ticketNumber":7,"title":"No connection",)"
                       R"("createdAt":"2026-03-01T08:00:00.000Z","updatedAt":"2026-03-01T08:05:00.000Z"})");
}

// The time has six fractional digits so that a loss of microseconds would show.
Json messageJson()
{
    return Json::parse(R"({"id":"m1","ticketId":"t1","content":"hello","createdAt":"2026-03-01T08:01:00.250123Z"})");
}

// Runs a read and names its outcome, so that a table can list successes and both kinds of failure
// side by side. An exception of another type passes through to the test framework.
template <typename Read>
const char *failureKind(Read read)
{
    try {
        read();
        return "read";
    } catch (const JsonFormatError &) {
        return "format";
    } catch (const JsonTypeError &) {
        return "type";
    }
}

TEST(TicketModels, MissingMembersTakeTheirDefaults)
{
    const Ticket ticket = Ticket::fromJson(ticketJson());
    EXPECT_EQ(ticket.description, "");
    EXPECT_EQ(ticket.priority, TicketPriority::MEDIUM);
    EXPECT_EQ(ticket.category, TicketCategory::OTHER);
    EXPECT_EQ(ticket.status, TicketStatus::OPEN);
    EXPECT_TRUE(ticket.messages.isEmpty());
    EXPECT_FALSE(ticket.hasUnread);
    EXPECT_EQ(ticket.closedBy, std::nullopt);
    // A missing version code is 0 here, not none.
    EXPECT_EQ(ticket.appVersionCode, 0);
    EXPECT_EQ(ticket.realIp, std::nullopt);
    EXPECT_EQ(ticket.diagnosticRequestedAt, std::nullopt);

    const TicketMessage message = TicketMessage::fromJson(messageJson());
    EXPECT_EQ(message.messageType, MessageType::TEXT);
    EXPECT_EQ(message.senderType, SenderType::USER);
    EXPECT_TRUE(message.imageUrls.isEmpty());
    EXPECT_EQ(message.replyToId, std::nullopt);
    EXPECT_EQ(message.createdAt.fields().microsecond, 250123);
}

TEST(TicketModels, EnumerationsReadExactNamesElseTheirFallback)
{
    // One table serves several enumerations of different types because read turns the chosen
    // member into text.
    struct Row {
        const char *member;
        Json value;
        std::function<QString(const Ticket &)> read;
        QString expected;
    };
    const auto category = [](const Ticket &t) { return ticketEnumText(t.category); };
    const auto status = [](const Ticket &t) { return ticketEnumText(t.status); };
    const auto priority = [](const Ticket &t) { return ticketEnumText(t.priority); };
    // The word none keeps an unset closer apart from the fallback ADMIN.
    const auto closedBy = [](const Ticket &t) { return t.closedBy ? ticketEnumText(*t.closedBy) : QStringLiteral("none"); };
    // Names must match exactly. For status, open in lower case gives OPEN only because that is
    // also the fallback; urgent for priority shows the fallback more plainly by giving MEDIUM. An
    // unknown closer becomes ADMIN, but a null one stays unset.
    const std::vector<Row> rows = {
        {"category", "REFERRAL_QUOTA", category, "TicketCategory.REFERRAL_QUOTA"},
        {"category", "FOO", category, "TicketCategory.OTHER"},
        {"status", "open", status, "TicketStatus.OPEN"},
        {"status", "IN_PROGRESS", status, "TicketStatus.IN_PROGRESS"},
        {"status", nullptr, status, "TicketStatus.OPEN"},
        {"priority", "HIGH", priority, "TicketPriority.HIGH"},
        {"priority", "urgent", priority, "TicketPriority.MEDIUM"},
        {"closedBy", "USER", closedBy, "ClosedBy.USER"},
        {"closedBy", "SYSTEM", closedBy, "ClosedBy.ADMIN"},
        {"closedBy", nullptr, closedBy, "none"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.member) + "=" + row.value.dump());
        Json json = ticketJson();
        json[row.member] = row.value;
        EXPECT_EQ(row.read(Ticket::fromJson(json)), row.expected);
    }

    Json message = messageJson();
    // The first element spells out std::pair so that the braced ones after it can take its type.
    // VIDEO is not a known name and reads as TEXT.
    for (const auto &[name, type] : {std::pair{"LOG", MessageType::LOG}, {"IMAGE", MessageType::IMAGE},
                                     {"DIAGNOSTIC", MessageType::DIAGNOSTIC}, {"VIDEO", MessageType::TEXT}}) {
        message["messageType"] = name;
        message["senderType"] = "ADMIN";
        const TicketMessage read = TicketMessage::fromJson(message);
        EXPECT_EQ(read.messageType, type) << name;
        EXPECT_EQ(read.senderType, SenderType::ADMIN);
    }
}

TEST(TicketModels, UnreadableMembersFailTheReadOrGiveNone)
{
    // The expected text is one of the results of failureKind.
    struct Row {
        const char *name;
        std::function<void()> read;
        const char *expected;
    };
    // Returns a read to be run later, inside failureKind, where its exception can be caught. Key
    // and value are captured by copy because the parameters are gone by then.
    const auto ticketWith = [](const char *key, Json value) {
        return [key, value] {
            Json json = ticketJson();
            json[key] = value;
            Ticket::fromJson(json);
        };
    };
    const auto ticketWithout = [](const char *key) {
        return [key] {
            Json json = ticketJson();
            json.erase(key);
            Ticket::fromJson(json);
        };
    };
    const auto messageWith = [](const char *key, Json value) {
        return [key, value] {
            Json json = messageJson();
            json[key] = value;
            TicketMessage::fromJson(json);
        };
    };
    const auto messageWithout = [](const char *key) {
        return [key] {
            Json json = messageJson();
            json.erase(key);
            TicketMessage::fromJson(json);
        };
    };
    // Format means text that is no valid time, such as month 13 in createdAt; type means a missing
    // member or a wrong JSON type. The same text, soon, fails in closedAt but not in
    // diagnosticRequestedAt. A faulty message inside the list fails the whole ticket.
    const std::vector<Row> rows = {
        {"closedAt unparsable", ticketWith("closedAt", "soon"), "format"},
        {"diagnosticRequestedAt unparsable", ticketWith("diagnosticRequestedAt", "soon"), "read"},
        {"createdAt unparsable", ticketWith("createdAt", "2026-13-01"), "format"},
        {"updatedAt missing", ticketWithout("updatedAt"), "type"},
        {"ticketNumber missing", ticketWithout("ticketNumber"), "type"},
        {"ticketNumber as text", ticketWith("ticketNumber", "7"), "type"},
        {"title a number", ticketWith("title", 5), "type"},
        {"messages not a list", ticketWith("messages", Json::object()), "type"},
        {"a message without content", ticketWith("messages", Json::array({Json{{"id", "m"}, {"ticketId", "t1"}}})), "type"},
        {"message content missing", messageWithout("content"), "type"},
        {"message ticketId missing", messageWithout("ticketId"), "type"},
        {"message deletedAt unparsable", messageWith("deletedAt", "then"), "format"},
        {"message imageUrls not a list", messageWith("imageUrls", "a.png"), "type"},
        {"message createdAt missing", messageWithout("createdAt"), "type"},
    };
    // Compares the characters, since equal literals need not share an address.
    for (const Row &row : rows)
        EXPECT_STREQ(failureKind(row.read), row.expected) << row.name;

    // The table shows only that this read succeeds, so the value is checked here: none for
    // unreadable text, the parsed time otherwise.
    Json json = ticketJson();
    json["diagnosticRequestedAt"] = "soon";
    EXPECT_EQ(Ticket::fromJson(json).diagnosticRequestedAt, std::nullopt);
    json["diagnosticRequestedAt"] = "2026-03-01T09:00:00Z";
    EXPECT_EQ(Ticket::fromJson(json).diagnosticRequestedAt, IsoTime::parse(u"2026-03-01T09:00:00Z"));
}

TEST(TicketModels, CopiesChangeOnlyWhatTheyName)
{
    // Type, image and reply are set away from their defaults, so a copy that lost one of them
    // would compare unequal.
    Json json = messageJson();
    json["messageType"] = "IMAGE";
    json["imageUrls"] = Json::array({"https://img/1.png"});
    json["replyToId"] = "m0";
    const TicketMessage message = TicketMessage::fromJson(json);
    const IsoTime at = *IsoTime::parse(u"2026-03-01T08:02:00Z");
    // Passing a deletion time recalls the message: the content is emptied along with setting
    // deletedAt.
    const TicketMessage recalled = message.copyWith(at);
    EXPECT_EQ(recalled.content, "");
    EXPECT_EQ(recalled.deletedAt, at);
    EXPECT_TRUE(recalled.isRecalled());
    // Changing two members of the original and comparing whole messages catches a change to
    // anything else.
    TicketMessage expected = message;
    expected.content.clear();
    expected.deletedAt = at;
    EXPECT_EQ(recalled, expected);

    const Ticket ticket = Ticket::fromJson(ticketJson());
    const Ticket withMessage = ticket.copyWith({message});
    ASSERT_EQ(withMessage.messages.size(), 1);
    // Undoing the one named change must give back the original ticket.
    Ticket back = withMessage;
    back.messages.clear();
    EXPECT_EQ(back, ticket);
}

TEST(TicketModels, CreateRequestWritesItsMembersInOrderAndLeavesOutTheUnset)
{
    CreateTicketRequest request;
    request.title = "No connection";
    request.category = TicketCategory::SLOW_SPEED;
    request.description = "Slow since Monday";
    request.platform = "windows";
    request.osVersion = "Windows  (build 22631)";
    request.deviceModel = "Windows 11 Pro";
    request.deviceAbi = "windows-amd64";
    request.appVersionCode = 8;
    request.appVersionName = "1.0.7";
    request.userRole = "free";
    request.connectionStatus = "disconnected";
    // The unset vipExpiresAt and selectedServer do not appear. The category is written as its bare
    // name, without the type prefix ticketEnumText adds, and the double space in osVersion is kept
    // as given.
    EXPECT_EQ(request.toJson().dump(),
              R"json({"title":"No connection","category":"SLOW_SPEED","description":"Slow since Monday",)json"
              R"json("platform":"windows","osVersion":"Windows  (build 22631)","deviceModel":"Windows 11 Pro",)json"
              R"json("deviceAbi":"windows-amd64","appVersionCode":8,"appVersionName":"1.0.7","userRole":"free",)json"
              R"json("connectionStatus":"disconnected"})json");

    // Once set, the two optional members take their places before connectionStatus instead of
    // being appended at the end.
    request.vipExpiresAt = "2026-04-01T00:00:00.000Z";
    request.selectedServer = "Tokyo 1";
    const Json full = request.toJson();
    std::vector<std::string> keys;
    for (const auto &member : full.items())
        keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "category", "description", "platform", "osVersion", "deviceModel",
                                              "deviceAbi", "appVersionCode", "appVersionName", "userRole",
                                              "vipExpiresAt", "selectedServer", "connectionStatus"}));
}

TEST(FaqModels, TextsFollowTheLanguageWithChineseAsFallback)
{
    const FaqItem both = FaqItem::fromJson(Json::parse(
        R"({"id":"f1","titleZh":"连接","titleEn":"Connecting","contentZh":"内容","contentEn":"Text"})"));
    EXPECT_EQ(both.title("en"), "Connecting");
    EXPECT_EQ(both.content("en"), "Text");
    EXPECT_EQ(both.title("zh"), "连接");

    // An empty English title counts as missing and gives the Chinese one. The content has no text
    // in either language and reads as empty, as does the missing id.
    const FaqItem emptyEnglish = FaqItem::fromJson(Json::parse(R"({"titleZh":"连接","titleEn":"","contentEn":null})"));
    EXPECT_EQ(emptyEnglish.title("en"), "连接");
    EXPECT_EQ(emptyEnglish.content("en"), "");
    EXPECT_EQ(emptyEnglish.id, "");

    // The fallback runs one way: Chinese is not replaced by English.
    const FaqItem englishOnly = FaqItem::fromJson(Json::parse(R"({"titleEn":"Only English"})"));
    EXPECT_EQ(englishOnly.title("zh"), "");

    struct Row {
        const char *json;
        const char *language;
        std::optional<QString> name;
    };
    // Unlike an item's title, a category's name can be none. Asking for zh with just an English
    // name gives none, while a Chinese name that is present but empty is returned as empty text.
    // An empty English name falls back to the Chinese one.
    const std::vector<Row> rows = {
        {R"({"nameEn":"Billing"})", "en", "Billing"},
        {R"({"nameEn":"Billing"})", "zh", std::nullopt},
        {R"({"nameZh":"","nameEn":"Billing"})", "zh", ""},
        {R"({"nameZh":"账单","nameEn":""})", "en", "账单"},
        {R"({})", "en", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(FaqCategory::fromJson(Json::parse(row.json)).name(row.language), row.name) << row.json << row.language;

    // A fault in a nested item fails the whole category, and items must be a list; null is
    // accepted and reads as an empty list.
    EXPECT_THROW(FaqCategory::fromJson(Json::parse(R"({"items":[{"titleZh":5}]})")), JsonTypeError);
    EXPECT_THROW(FaqCategory::fromJson(Json::parse(R"({"items":{}})")), JsonTypeError);
    EXPECT_EQ(FaqCategory::fromJson(Json::parse(R"({"id":"c","items":null})")).items.size(), 0);
}

}  // namespace
