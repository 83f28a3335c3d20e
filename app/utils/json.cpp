#include "utils/json.h"

#include "utils/json_format_error.h"

namespace marvu {
namespace {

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
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::parse_error &error) {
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
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace marvu
