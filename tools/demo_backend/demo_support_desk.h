#pragma once

#include "fixtures/fake_backend/fake_reply.h"
#include "fixtures/fake_backend/recorded_request.h"
#include "utils/iso_time.h"
#include "utils/json.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace marvu::demo {

// The support side of the demo backend: each account's tickets in memory, a support reply a few
// seconds after every message of the user, images kept and served back, recalls within two
// minutes, closing, reading, and diagnostic uploads. One account starts with a ticket in each
// status, one of them with a picture; the others start with none.
class DemoSupportDesk final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds replyDelay = std::chrono::seconds(3);

    // `origin` ("http://127.0.0.1:port") and the API prefix make the image addresses.
    explicit DemoSupportDesk(QString origin, QObject *parent = nullptr);

    void seedSampleTickets(const QString &accountId);

    // The support replies the account has not read yet: those after its own last message in each
    // ticket it has not opened since.
    int unreadReplies(const QString &accountId) const;

    // The answer for a request under "/tickets" of a signed-in account; none for other paths.
    std::optional<fake::FakeReply> handle(const fake::RecordedRequest &request, const QString &accountId);
    // The public FAQ and the stored images; none for other paths.
    std::optional<fake::FakeReply> handlePublic(const fake::RecordedRequest &request) const;

private:
    struct StoredTicket {
        QString accountId;
        Json json;  // without "messages"
        QList<Json> messages;
    };

    fake::FakeReply list(const QString &accountId, int limit) const;
    fake::FakeReply create(const QString &accountId, const Json &body);
    fake::FakeReply addMessage(StoredTicket &ticket, Json message);
    fake::FakeReply addImages(StoredTicket &ticket, const fake::RecordedRequest &request);
    fake::FakeReply addDiagnostic(StoredTicket &ticket, const fake::RecordedRequest &request);
    fake::FakeReply poll(const StoredTicket &ticket, const QString &since) const;
    fake::FakeReply recall(StoredTicket &ticket, const QString &messageId);
    fake::FakeReply close(StoredTicket &ticket);
    Json messageJson(const StoredTicket &ticket, const char *sender, const char *type, const QString &content);
    Json ticketJson(const StoredTicket &ticket, bool withMessages) const;
    void replyLater(const QString &ticketId);
    // Stores an image to be served back; its address.
    QString keepImage(const QByteArray &data, const QByteArray &contentType);
    StoredTicket &addTicket(const QString &accountId, const QString &title, const char *category, const char *status,
                            const IsoTime &createdAt);

    QString m_origin;
    QHash<QString, StoredTicket> m_tickets;  // by id
    QList<QString> m_order;                  // newest first
    QHash<QString, QByteArray> m_images;     // by image id
    QHash<QString, QByteArray> m_imageTypes;
    qint64 m_nextNumber = 1001;
    quint64 m_nextId = 1;
};

}  // namespace marvu::demo
