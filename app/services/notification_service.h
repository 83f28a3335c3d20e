#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace marvu {

// Local notifications about support-ticket replies. This desktop build shows none, so init and
// notifyTicketReply do nothing; the bookkeeping stays so the ticket screens behave alike everywhere.
class NotificationService {
public:
    static NotificationService &instance();

    NotificationService(const NotificationService &) = delete;
    NotificationService &operator=(const NotificationService &) = delete;

    // The ticket whose detail screen is open; the screen sets it and clears it if still its own.
    std::optional<QString> activeTicketId;
    // Opens a ticket's detail screen; set by start-up.
    std::function<void(const QString &ticketId)> onTicketTap;
    // Keys of notifications already shown: ticket id + ":" + reply count.
    QSet<QString> shownKeys;

    void init() {}
    void notifyTicketReply(const QString &ticketId, const QString &key)
    {
        Q_UNUSED(ticketId);
        Q_UNUSED(key);
    }

    // Forgets the shown keys of one ticket ("12:" keys, not those of ticket "123").
    void cancelForTicket(const QString &ticketId);

private:
    NotificationService() = default;
};

}  // namespace marvu
