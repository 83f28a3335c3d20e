#pragma once

#include "models/server.h"
#include "state/notifier.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

class SecureStore;

// The node the user picked (null: the fastest is chosen), kept per user. A stored selection holds
// the node's credentials, so it lives in the secure store, under "selected_server_<user id>" for a
// signed-in user ("selected_server" otherwise), and `forgetUser` removes it at sign-out.
//
// Listeners hear every newly set node, even one equal by id; setting the very same object again
// stays quiet. Writes to the store are not awaited: the state is always set first.
class SelectedServerNotifier : public Notifier<std::shared_ptr<const Server>> {
public:
    // Switches to the selection of another user (or of none) and loads it; nothing for the same one.
    QCoro::Task<void> setUser(std::optional<QString> userId);
    // Sets the node, or none, and stores it (none removes the stored one).
    void select(std::optional<Server> server);
    // Sets the node and stores it; for reconciliation and a connect that succeeded.
    void selectSilent(Server server);
    // Shows an online selection as offline until the next list, without storing that.
    void markStalePendingRefresh();
    // Removes the stored selection of `userId`; a store failure is logged, never thrown.
    QCoro::Task<void> forgetUser(QString userId);

    std::optional<QString> userId() const { return m_userId; }
    static QString storageKey(const std::optional<QString> &userId);

protected:
    std::shared_ptr<const Server> build() override;
    bool updateShouldNotify(const std::shared_ptr<const Server> &previous,
                            const std::shared_ptr<const Server> &next) const override;

private:
    QCoro::Task<void> loadFromStore();
    void persist(const std::shared_ptr<const Server> &server);

    std::shared_ptr<SecureStore> m_store;
    std::optional<QString> m_userId;
    // Counts the changes of the selection, so a slow load never overwrites a newer pick.
    quint64 m_changes = 0;
};

}  // namespace marvu
