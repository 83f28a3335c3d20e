/*
 * Walks a Json value depth first and appends its text to one byte array. Containers recurse
 * through writeValue, and both string values and member names go through writeString, so they
 * follow the same escaping rules. writeString checks the UTF-8 as it goes and throws on a bad
 * sequence, which abandons the partly built text. Signatures depend on the exact bytes, so a
 * change in the output here breaks their check.
 */
#include "utils/canonical_json.h"

#include "utils/json_format_error.h"

namespace marvu {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(QByteArray &out, unsigned unit)
{
    out += "\\u";
    out += hexDigits[(unit >> 12) & 0xF];
    out += hexDigits[(unit >> 8) & 0xF];
    out += hexDigits[(unit >> 4) & 0xF];
    out += hexDigits[unit & 0xF];
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

[[noreturn]] void throwNotUtf8()
{
    throw JsonFormatError("canonical JSON: string is not UTF-8");
}

// Length of the UTF-8 sequence at `i`, checked for shortest form and range. Surrogate code points
// (ED A0..BF xx, as jsonString keeps unpaired ones) are accepted here and escaped by the caller.
size_t sequenceLength(const std::string &text, size_t i)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    // Narrower limits for the second byte bar overlong forms after E0 and F0, and values above
    // U+10FFFF after F4. Leads C0 and C1 could only start overlong forms and fall through to the
    // throw.
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        throwNotUtf8();
    }
    // The length test comes first, so the second byte is read only if it exists: E2 82 at the end
    // of the text needs three bytes and throws.
    if (i + length > text.size() || byte(i + 1) < secondMin || byte(i + 1) > secondMax)
        throwNotUtf8();
    for (size_t k = 2; k < length; ++k) {
        if (!isContinuation(byte(i + k)))
            throwNotUtf8();
    }
    return length;
}

// The escape of an ASCII byte that has a short one, else nullptr.
const char *shortEscape(unsigned char byte)
{
    switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
    }
}

// Bytes written as themselves are copied in runs; only escapes are written one by one.
void writeString(QByteArray &out, const std::string &text)
{
    out += '"';
    // Everything before this index is already written. For a, newline, b: the newline flushes a,
    // writes its escape and moves the index to 2; the last copy adds b.
    size_t copiedUpTo = 0;
    const auto copyUpTo = [&](size_t end) {
        out.append(text.data() + copiedUpTo, qsizetype(end - copiedUpTo));
    };
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const size_t length = sequenceLength(text, i);
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (byte == 0xED && second >= 0xA0) {
                const auto third = static_cast<unsigned char>(text[i + 2]);
                copyUpTo(i);
                appendUnicodeEscape(out, 0xD000u | ((second & 0x3Fu) << 6) | (third & 0x3Fu));
                copiedUpTo = i + length;
            }
            i += length;
            continue;
        }
        const char *escape = shortEscape(byte);
        // Bytes from 0x20 up without a short escape, 0x7F included, stay in the current run.
        if (!escape && byte >= 0x20) {
            ++i;
            continue;
        }
        copyUpTo(i);
        if (escape)
            out += escape;
        else
            appendUnicodeEscape(out, byte);
        copiedUpTo = ++i;
    }
    copyUpTo(text.size());
    out += '"';
}

void writeValue(QByteArray &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        out += QByteArray::number(value.get<qint64>());
        break;
    case Json::value_t::number_unsigned:
        // Unsigned has its own case because values above the signed 64-bit maximum would not
        // survive qint64.
        out += QByteArray::number(value.get<quint64>());
        break;
    case Json::value_t::number_float:
        out += value.dump();
        break;
    case Json::value_t::string:
        writeString(out, value.get_ref<const std::string &>());
        break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &element : value) {
            if (!std::exchange(first, false))
                out += ',';
            writeValue(out, element);
        }
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto member = value.begin(); member != value.end(); ++member) {
            // The comma goes before each member but the first, so an empty object gives {}.
            if (!std::exchange(first, false))
                out += ',';
            writeString(out, member.key());
            out += ':';
            writeValue(out, member.value());
        }
        out += '}';
        break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        throw JsonFormatError("canonical JSON: value has no JSON text");
    }
}

}  // namespace

QByteArray canonicalJson(const Json &value)
{
    QByteArray out;
    writeValue(out, value);
    return out;
}

}  // namespace marvu
