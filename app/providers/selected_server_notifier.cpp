/*
 * Holds the picked node in memory and mirrors it to the secure store under a key per user. Changes
 * set the state first and write in a detached task, while loads run in the background and apply
 * their result later. A change counter links the two: a load that finds the counter moved drops
 * what it read.
 */
#include "providers/selected_server_notifier.h"

#include "providers/secure_store_provider.h"
#include "services/secure_store.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/spawn_detached.h"

namespace marvu {
namespace {

// Takes everything by value and touches no notifier, so a write can finish after the notifier is
// gone. A missing `json` removes the entry. Failures are caught here because detached callers have
// nobody to report them to.
QCoro::Task<void> writeSelection(std::shared_ptr<SecureStore> store, QString key, std::optional<QString> json)
{
    try {
        if (json)
            co_await store->write(key, *json);
        else
            co_await store->remove(key);
    } catch (...) {
        debugLine(QStringLiteral("[SelectedServerNotifier] storing the selection failed: ")
                  + exceptionText(std::current_exception()));
    }
}

}  // namespace

QString SelectedServerNotifier::storageKey(const std::optional<QString> &userId)
{
    return userId ? QStringLiteral("selected_server_") + *userId : QStringLiteral("selected_server");
}

std::shared_ptr<const Server> SelectedServerNotifier::build()
{
    // Must be set before the load starts, which copies it.
    m_store = ref().read(secureStoreProvider);
    spawnDetached(loadFromStore());
    return nullptr;
}

bool SelectedServerNotifier::updateShouldNotify(const std::shared_ptr<const Server> &previous,
                                                const std::shared_ptr<const Server> &next) const
{
    // Compares pointers, not contents: a new object for the same node still notifies, so changed
    // fields reach the listeners.
    return previous.get() != next.get();
}

QCoro::Task<void> SelectedServerNotifier::setUser(std::optional<QString> userId)
{
    if (userId == m_userId)
        co_return;
    m_userId = std::move(userId);
    // Makes loads still running for the previous user drop their result.
    ++m_changes;
    co_await loadFromStore();
}

QCoro::Task<void> SelectedServerNotifier::loadFromStore()
{
    const AliveToken alive = aliveToken();
    // Taken before the await and compared after it. A load that starts at 4 and finds 5, because
    // the user picked a node meanwhile, leaves the pick alone.
    const quint64 changes = m_changes;
    const std::shared_ptr<SecureStore> store = m_store;
    std::shared_ptr<const Server> loaded;
    try {
        const std::optional<QString> stored = co_await store->read(storageKey(m_userId));
        if (stored) {
            // A missing entry, one that gives no server, and a failed read all leave `loaded`
            // null, so the selection becomes none.
            if (std::optional<Server> server = Server::tryFromJson(parseJson(stored->toUtf8(), QStringLiteral("selection"))))
                loaded = std::make_shared<const Server>(std::move(*server));
        }
    } catch (...) {
        debugLine(QStringLiteral("[SelectedServerNotifier] reading the selection failed: ")
                  + exceptionText(std::current_exception()));
    }
    // `alive` comes first, because `m_changes` must not be read once the notifier is gone.
    if (alive && changes == m_changes)
        setState(std::move(loaded));
}

void SelectedServerNotifier::select(std::optional<Server> server)
{
    // Raised before the state is set, so a load in progress cannot replace this node.
    ++m_changes;
    const std::shared_ptr<const Server> next = server ? std::make_shared<const Server>(std::move(*server)) : nullptr;
    setState(next);
    persist(next);
}

void SelectedServerNotifier::selectSilent(Server server)
{
    select(std::move(server));
}

void SelectedServerNotifier::markStalePendingRefresh()
{
    const std::shared_ptr<const Server> current = state();
    if (!current || current->status != QLatin1String("online"))
        return;
    // Counts as a change too, so a running load does not bring back the stored node over it.
    // `persist` is not called, so the store keeps its entry.
    ++m_changes;
    setState(std::make_shared<const Server>(current->copyWith()));
}

void SelectedServerNotifier::persist(const std::shared_ptr<const Server> &server)
{
    std::optional<QString> json;
    if (server)
        json = QString::fromUtf8(server->toJson().dump());
    // Key and text are worked out now, so a later `setUser` cannot send this write to another
    // user's entry.
    spawnDetached(writeSelection(m_store, storageKey(m_userId), std::move(json)));
}

QCoro::Task<void> SelectedServerNotifier::forgetUser(QString userId)
{
    // Works on the key of the given user and leaves the state alone, so it can run after the
    // notifier has moved on to someone else.
    co_await writeSelection(m_store, storageKey(userId), std::nullopt);
}

}  // namespace marvu
