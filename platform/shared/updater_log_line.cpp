/*
 * Formats one log line: a local time stamp, the message and a line feed. The message may hold
 * arbitrary bytes, so it is first rebuilt from its well-formed UTF-8 sequences, with a replacement
 * character for each byte that starts none; the finished line is therefore valid UTF-8.
 */
#include "platform/updater_log_line.h"

#include <cstdio>
#include <cstdint>

namespace marvu {
namespace {

// U+FFFD in UTF-8.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is not one.
std::size_t wellFormedSequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    // The text must not be empty here; the loop in toValidUtf8 sees to that.
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        const std::uint8_t second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;  // overlong form, or an encoded surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        const std::uint8_t second = byte(1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;  // overlong form, or beyond U+10FFFF
        return 4;
    }
    return 0;
}

std::string toValidUtf8(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = wellFormedSequenceLength(text);
        if (length == 0) {
            valid += replacementCharacter;
            // Dropping a single byte lets decoding pick up again at the next good one: E2 82 41
            // gives two replacement characters and then "A".
            text.remove_prefix(1);
        } else {
            valid += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return valid;
}

}  // namespace

std::string FormatUpdaterLogLine(const std::tm &localTime, std::string_view message)
{
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so month 0 prints as 01.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    std::string line = stamp;
    line += toValidUtf8(message);
    line += '\n';
    return line;
}

}  // namespace marvu
