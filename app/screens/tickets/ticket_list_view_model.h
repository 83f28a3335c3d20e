#pragma once

#include "models/ticket.h"
#include "screens/tickets/ticket_screen_hosts.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// The ticket list screen: the first page of the user's tickets as rows, the refresh, the entry to a
// new ticket and to a ticket's conversation. `phase` is "loading", "error", "empty" or "list".
class TicketListViewModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)

public:
    using ScreenViewModel::ScreenViewModel;

    QString phase() const { return m_phase; }
    QVariantList tickets() const { return m_tickets; }

    // Pull-to-refresh and "Retry".
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTicket(const QString &ticketId);
    // The add button: the active ticket if there is one, else a new one; the list is fetched again
    // once that page has gone.
    Q_INVOKABLE void addTicket();
    Q_INVOKABLE void back();

signals:
    void changed();

protected:
    // Starts watching the ticket list, which fetches on its first use only.
    void started() override;

private:
    TicketScreenHosts screenHosts() const { return {&container(), &navigator(), &dialogs(), &snackbar(), aliveToken()}; }
    void show(const AsyncValue<QList<Ticket>> &value);

    std::optional<ProviderSubscription> m_watch;
    QString m_phase = QStringLiteral("loading");
    QVariantList m_tickets;
};

}  // namespace marvu
