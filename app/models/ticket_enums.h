#pragma once

#include "utils/json.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace marvu {

// The enumerations of support tickets. On the wire each value is its name, compared exactly (upper
// case); a text that names none gives the enumeration's fallback.
enum class TicketCategory { CONNECTION_FAILURE, SLOW_SPEED, AUTH_ISSUE, BILLING, OTHER, PAYMENT_ISSUE, REFERRAL_QUOTA };
enum class TicketStatus { OPEN, IN_PROGRESS, RESOLVED, CLOSED };
enum class TicketPriority { LOW, MEDIUM, HIGH };
enum class ClosedBy { USER, ADMIN };
enum class SenderType { USER, ADMIN };
enum class MessageType { TEXT, LOG, IMAGE, DIAGNOSTIC };

template <typename Enum>
struct TicketEnumInfo;

template <>
struct TicketEnumInfo<TicketCategory> {
    static constexpr std::string_view typeName = "TicketCategory";
    static constexpr std::array<std::pair<std::string_view, TicketCategory>, 7> values{{
        {"CONNECTION_FAILURE", TicketCategory::CONNECTION_FAILURE},
        {"SLOW_SPEED", TicketCategory::SLOW_SPEED},
        {"AUTH_ISSUE", TicketCategory::AUTH_ISSUE},
        {"BILLING", TicketCategory::BILLING},
        {"OTHER", TicketCategory::OTHER},
        {"PAYMENT_ISSUE", TicketCategory::PAYMENT_ISSUE},
        {"REFERRAL_QUOTA", TicketCategory::REFERRAL_QUOTA},
    }};
    static constexpr TicketCategory fallback = TicketCategory::OTHER;
};

template <>
struct TicketEnumInfo<TicketStatus> {
    static constexpr std::string_view typeName = "TicketStatus";
    static constexpr std::array<std::pair<std::string_view, TicketStatus>, 4> values{{
        {"OPEN", TicketStatus::OPEN},
        {"IN_PROGRESS", TicketStatus::IN_PROGRESS},
        {"RESOLVED", TicketStatus::RESOLVED},
        {"CLOSED", TicketStatus::CLOSED},
    }};
    static constexpr TicketStatus fallback = TicketStatus::OPEN;
};

template <>
struct TicketEnumInfo<TicketPriority> {
    static constexpr std::string_view typeName = "TicketPriority";
    static constexpr std::array<std::pair<std::string_view, TicketPriority>, 3> values{{
        {"LOW", TicketPriority::LOW},
        {"MEDIUM", TicketPriority::MEDIUM},
        {"HIGH", TicketPriority::HIGH},
    }};
    static constexpr TicketPriority fallback = TicketPriority::MEDIUM;
};

template <>
struct TicketEnumInfo<ClosedBy> {
    static constexpr std::string_view typeName = "ClosedBy";
    static constexpr std::array<std::pair<std::string_view, ClosedBy>, 2> values{{
        {"USER", ClosedBy::USER},
        {"ADMIN", ClosedBy::ADMIN},
    }};
    // Any text that is not "USER": only support closes tickets otherwise.
    static constexpr ClosedBy fallback = ClosedBy::ADMIN;
};

template <>
struct TicketEnumInfo<SenderType> {
    static constexpr std::string_view typeName = "SenderType";
    static constexpr std::array<std::pair<std::string_view, SenderType>, 2> values{{
        {"USER", SenderType::USER},
        {"ADMIN", SenderType::ADMIN},
    }};
    static constexpr SenderType fallback = SenderType::USER;
};

template <>
struct TicketEnumInfo<MessageType> {
    static constexpr std::string_view typeName = "MessageType";
    static constexpr std::array<std::pair<std::string_view, MessageType>, 4> values{{
        {"TEXT", MessageType::TEXT},
        {"LOG", MessageType::LOG},
        {"IMAGE", MessageType::IMAGE},
        {"DIAGNOSTIC", MessageType::DIAGNOSTIC},
    }};
    static constexpr MessageType fallback = MessageType::TEXT;
};

// The wire name of a value ("IN_PROGRESS").
template <typename Enum>
QString ticketEnumName(Enum value)
{
    for (const auto &[name, entry] : TicketEnumInfo<Enum>::values) {
        if (entry == value)
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    return {};
}

// The text form of a value: the enumeration's name, a point and the value's name ("TicketStatus.OPEN").
template <typename Enum>
QString ticketEnumText(Enum value)
{
    const std::string_view type = TicketEnumInfo<Enum>::typeName;
    return QString::fromLatin1(type.data(), qsizetype(type.size())) + QLatin1Char('.') + ticketEnumName(value);
}

// The value a JSON member names, compared in the listed order; none for a member that is absent, not
// text or names no value.
template <typename Enum>
std::optional<Enum> ticketEnumFromJson(const Json *member)
{
    if (!member || !member->is_string())
        return std::nullopt;
    const std::string &text = member->get_ref<const std::string &>();
    for (const auto &[name, entry] : TicketEnumInfo<Enum>::values) {
        if (text == name)
            return entry;
    }
    return std::nullopt;
}

template <typename Enum>
Enum ticketEnumOr(const Json *member)
{
    return ticketEnumFromJson<Enum>(member).value_or(TicketEnumInfo<Enum>::fallback);
}

}  // namespace marvu
