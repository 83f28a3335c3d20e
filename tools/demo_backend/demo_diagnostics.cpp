// The demo backend's crash-bundle upload: only described on the log, never kept. Ticket bundles go to the
// support desk with the ticket.

#include "tools/demo_backend/demo_backend.h"

#include "tools/demo_backend/demo_reply.h"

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

fake::FakeReply DemoBackend::crashBundle(const Request &request)
{
    try {
        emit served(QStringLiteral("crash report: ") + describeParts(request.multipartParts()));
    } catch (const std::runtime_error &error) {
        return refusal(400, "BAD_REQUEST", error.what());
    }
    return jsonReply(201, Json{{"id", jsonString(QUuid::createUuid().toString(QUuid::WithoutBraces))}});
}

}  // namespace marvu::demo
