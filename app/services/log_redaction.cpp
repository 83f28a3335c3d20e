#include "services/log_redaction.h"

#include "utils/ecma_pattern.h"

#include <QRegularExpression>

namespace marvu {
namespace {

struct Redaction {
    QRegularExpression pattern;
    QString replacement;
};

// A key of the "key: value" form as a whole word: not preceded by a letter or digit, or the
// capitalised last part of a camel-case name (refreshToken).
QString colonKey(QStringView key)
{
    return QStringLiteral("(?<![A-Za-z0-9])%1|(?<=[a-z])%2%3")
        .arg(asciiCaseless(key), key.first(1).toString().toUpper(), asciiCaseless(key.sliced(1)));
}

const std::array<Redaction, 5> &redactions()
{
    static const std::array<Redaction, 5> list = {
        Redaction{QRegularExpression(QStringLiteral(R"(Bearer [A-Za-z0-9._\-]+)")), QStringLiteral("Bearer ***")},
        Redaction{QRegularExpression(QStringLiteral(R"(eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+)")),
                  QStringLiteral("***")},
        Redaction{QRegularExpression(
                      QStringLiteral("[a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12}")),
                  QStringLiteral("***")},
        Redaction{QRegularExpression(QStringLiteral("(%1|%2|%3|%4)=[^%5&\"]+")
                                         .arg(asciiCaseless(u"password"), asciiCaseless(u"pass"),
                                              asciiCaseless(u"secret"), asciiCaseless(u"token"),
                                              ecmaWhiteSpaceMembers())),
                  QStringLiteral(R"(\1=***)")},
        // "key: value" is covered as well, since log texts use both forms; there the key must be a
        // word of its own, so prose such as "bypass: 10.0.0.1" stays as it is.
        Redaction{QRegularExpression(QStringLiteral("(%1|%2|%3|%4)(:[%5]*)[^%5&\"]+")
                                         .arg(colonKey(u"password"), colonKey(u"pass"), colonKey(u"secret"),
                                              colonKey(u"token"), ecmaWhiteSpaceMembers())),
                  QStringLiteral(R"(\1\2***)")},
    };
    return list;
}

}  // namespace

QString redactLogMessage(const QString &message)
{
    QString text = message;
    for (const Redaction &redaction : redactions())
        text.replace(redaction.pattern, redaction.replacement);
    return text;
}

}  // namespace marvu
