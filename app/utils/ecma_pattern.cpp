/*
 * Builds fragments of pattern text for callers to place in larger expressions.
 */
#include "utils/ecma_pattern.h"

#include <QRegularExpression>

namespace marvu {

QString ecmaWhiteSpaceMembers()
{
    // The raw strings leave the backslashes for PCRE2 to read.
    return QStringLiteral(R"(\t\n\x{0B}\f\r \x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F})"
                          R"(\x{3000}\x{FEFF})");
}

QString asciiCaseless(QStringView word)
{
    QString pattern;
    for (const QChar c : word) {
        const char16_t unit = c.unicode();
        const bool letter = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
        // Other characters are escaped, so "." in the word matches a dot alone.
        if (letter)
            pattern += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return pattern;
}

}  // namespace marvu
