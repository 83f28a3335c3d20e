// The demo backend's diagnostic uploads: crash bundles from anyone, ticket bundles from a signed-in
// user. Both are only described on the log, never kept.

#include "tools/demo_backend/demo_backend.h"

#include "utils/canonical_json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace marvu::demo {
namespace {

// "bundle (diagnostic.json.gz, application/gzip, 1234 bytes)" for each part.
QString describeParts(const QList<fake::FormPart> &parts)
{
    QStringList described;
    for (const fake::FormPart &part : parts) {
        QString line = QString::fromLatin1(part.name);
        if (!part.fileName.isEmpty())
            line += QStringLiteral(" (%1, %2, %3 bytes)")
                        .arg(QString::fromLatin1(part.fileName), QString::fromLatin1(part.contentType))
                        .arg(part.data.size());
        else
            line += QStringLiteral(" (%1 bytes)").arg(part.data.size());
        described.append(line);
    }
    return described.join(QStringLiteral(", "));
}

}  // namespace

bool DemoBackend::isTicketDiagnosticPath(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral("^/api/v1/tickets/[^/]+/messages/diagnostic$"));
    return pattern.match(path).hasMatch();
}

fake::FakeReply DemoBackend::crashBundle(const Request &request)
{
    try {
        emit served(QStringLiteral("crash report: ") + describeParts(request.multipartParts()));
    } catch (const std::runtime_error &error) {
        return Reply::json(400, canonicalJson(Json{{"code", "BAD_REQUEST"}, {"message", error.what()}}));
    }
    return Reply::json(201, canonicalJson(Json{{"id", jsonString(QUuid::createUuid().toString(QUuid::WithoutBraces))}}));
}

fake::FakeReply DemoBackend::ticketDiagnostic(const Request &request)
{
    Reply refusalReply;
    if (!authorize(request, refusalReply))
        return refusalReply;
    const QString ticketId = QUrl::fromPercentEncoding(request.path.section(u'/', 4, 4).toLatin1());
    try {
        emit served(QStringLiteral("ticket %1 diagnostic: ").arg(ticketId) + describeParts(request.multipartParts()));
    } catch (const std::runtime_error &error) {
        return Reply::json(400, canonicalJson(Json{{"code", "BAD_REQUEST"}, {"message", error.what()}}));
    }
    Json message = Json::object();
    message["id"] = jsonString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    message["ticketId"] = jsonString(ticketId);
    message["senderType"] = "USER";
    message["messageType"] = "DIAGNOSTIC";
    message["content"] = "diagnostic.json.gz";
    message["imageUrls"] = Json::array();
    message["createdAt"] = jsonString(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    message["replyToId"] = nullptr;
    message["deletedAt"] = nullptr;
    return Reply::json(201, canonicalJson(message));
}

}  // namespace marvu::demo
