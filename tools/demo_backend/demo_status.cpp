// The demo backend's service-status page, where the public configuration's status channel points: the
// current mirror list and a recovery code (the signed mirror list in base64) to paste into the client.

#include "tools/demo_backend/demo_backend.h"

#include "models/mirror_config.h"
#include "utils/canonical_json.h"

namespace marvu::demo {
namespace {

using Reply = fake::FakeReply;

// Shared by the route and statusPageUrl(), so the advertised address and the served one cannot
// drift apart.
const QString StatusPath = QStringLiteral("/demo/status");

}  // namespace

MirrorConfig DemoBackend::signedMirrorConfig() const
{
    MirrorConfig config;
    config.version = 1;
    config.issuedAt = IsoTime::now();
    config.mirrors = {baseUrl()};
    // Signed last: the signature is made over canonicalMessage(), so the version, time and mirrors
    // must be in place before. Each call stamps the current time and signs anew.
    config.signatures = QList<MirrorSignature>{{QStringLiteral("p1"), m_signingKey.sign(config.canonicalMessage())}};
    return config;
}

QString DemoBackend::statusPageUrl() const
{
    return m_origin + StatusPath;
}

void DemoBackend::installStatusRoutes()
{
    m_server.route("GET", StatusPath, [this](const Request &request) {
        const Reply reply = statusPage();
        emit served(QStringLiteral("GET %1 -> %2").arg(request.path).arg(reply.status));
        return reply;
    });
}

DemoBackend::Reply DemoBackend::statusPage() const
{
    // One configuration feeds both the visible list and the recovery code, so the two agree.
    const MirrorConfig config = signedMirrorConfig();
    const QByteArray code = canonicalJson(config.toJson()).toBase64();
    QString mirrors;
    for (const QString &mirror : config.mirrors)
        mirrors += QStringLiteral("<li>%1</li>\n").arg(mirror.toHtmlEscaped());
    // Both values go in with a single arg() call, so a percent sequence inside a mirror address is
    // not taken for a placeholder. The mirrors are escaped for HTML above; base64 has no
    // characters that need it.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>MARVU demo service status</title></head>\n"
        "<body>\n<h1>MARVU demo service status</h1>\n<p>The service answers at:</p>\n<ul>\n%1</ul>\n"
        "<p>Recovery code (paste it on the service status page of the client):</p>\n"
        "<pre id=\"recovery-code\">%2</pre>\n</body></html>\n")
                             .arg(mirrors, QString::fromLatin1(code));
    return Reply{Reply::Action::Respond, 200, {{"Content-Type", "text/html; charset=utf-8"}}, page.toUtf8(), {}};
}

}  // namespace marvu::demo
