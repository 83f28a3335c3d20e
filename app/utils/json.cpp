#include "utils/json.h"

#include "utils/json_format_error.h"

#include <QStringDecoder>

#include <algorithm>

namespace marvu {
namespace {

// Deep enough for every document of the service; shallow enough that recursive writers and readers
// of a decoded document stay far from the stack's end.
constexpr int maxNestingDepth = 256;

// The deepest nesting of arrays and objects in JSON text, brackets inside strings not counted.
// Stops counting once past `limit`.
int nestingDepth(QByteArrayView utf8, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

void appendCodePoint(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

Json parseJson(QByteArrayView utf8, const QString &what)
{
    if (nestingDepth(utf8, maxNestingDepth) > maxNestingDepth) {
        throw JsonFormatError(
            QStringLiteral("%1: not JSON: nested deeper than %2 levels").arg(what).arg(maxNestingDepth).toStdString());
    }
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::exception &error) {
        // A number out of range (1e400) is the library's out_of_range, not its parse_error.
        throw JsonFormatError(QStringLiteral("%1: not JSON: %2").arg(what, QString::fromUtf8(error.what()))
                                  .toStdString());
    }
}

Json jsonString(QStringView text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendCodePoint(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            appendCodePoint(out, unit);
        }
    }
    return Json(std::move(out));
}

QString toQString(const Json &stringValue)
{
    const std::string &text = stringValue.get_ref<const std::string &>();
    // QString::fromUtf8 drops a leading byte-order mark; a value must read back as it was sent.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace marvu
