#pragma once

#include "integration/backend_client/backend_client_fixture.h"
#include "services/qt_http_client.h"
#include "services/ticket_service.h"

#include <QTemporaryDir>

namespace marvu::test {

// The backend client signed in over the two loopback mirrors, with the build's default base on a
// third address (127.0.0.4), where image uploads go.
class TicketBackendTest : public BackendClientTest {
protected:
    // Without mirrors every call is one request to the default base, so reads are not raced.
    explicit TicketBackendTest(bool withMirrors = true)
    {
        BuildConfig config = BuildConfig::current();
        config.defaultBaseUrl = base(m_defaultOrigin);
        BuildConfig::override(config);
        storeSignIn(validToken());
        m_authService = makeService(withMirrors);
        m_tickets = std::make_shared<TicketService>(m_authService, [] { return std::make_unique<QtHttpClient>(); });
    }

    static Json ticketJson(const char *id = "t1", const char *status = "OPEN", Json messages = Json::array())
    {
        return Json{{"id", id},
                    {"ticketNumber", 42},
                    {"title", "No connection"},
                    {"status", status},
                    {"createdAt", "2026-03-01T08:00:00.000Z"},
                    {"updatedAt", "2026-03-01T08:00:00.000Z"},
                    {"messages", std::move(messages)}};
    }

    static Json messageJson(const char *id, const char *createdAt = "2026-03-01T08:01:00.000Z",
                            const char *sender = "USER", const char *content = "hello")
    {
        return Json{{"id", id}, {"ticketId", "t1"}, {"senderType", sender}, {"content", content}, {"createdAt", createdAt}};
    }

    // A file of the temporary folder with the given bytes.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    static QByteArray png(qsizetype size = 64)
    {
        QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        bytes.resize(size, '\0');
        return bytes;
    }

    QUrl m_defaultOrigin = m_backend.listen(QHostAddress(QStringLiteral("127.0.0.4")));
    std::shared_ptr<AuthService> m_authService;
    std::shared_ptr<TicketService> m_tickets;
    QTemporaryDir m_files;
};

}  // namespace marvu::test
