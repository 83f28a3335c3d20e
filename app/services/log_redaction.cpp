#include "services/log_redaction.h"

#include "utils/ecma_pattern.h"

#include <QRegularExpression>

namespace marvu {
namespace {

struct Redaction {
    QRegularExpression pattern;
    QString replacement;
};

const std::array<Redaction, 4> &redactions()
{
    static const std::array<Redaction, 4> list = {
        Redaction{QRegularExpression(QStringLiteral(R"(Bearer [A-Za-z0-9._\-]+)")), QStringLiteral("Bearer ***")},
        Redaction{QRegularExpression(QStringLiteral(R"(eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+)")),
                  QStringLiteral("***")},
        Redaction{QRegularExpression(
                      QStringLiteral("[a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12}")),
                  QStringLiteral("***")},
        // "key: value" is covered as well as "key=value": log texts use both forms.
        Redaction{QRegularExpression(QStringLiteral("(%1|%2|%3|%4)(=|:[%5]*)[^%5&\"]+")
                                         .arg(asciiCaseless(u"password"), asciiCaseless(u"pass"),
                                              asciiCaseless(u"secret"), asciiCaseless(u"token"),
                                              ecmaWhiteSpaceMembers())),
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
