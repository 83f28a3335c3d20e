#pragma once

#include <QHash>
#include <QStringList>

#include <functional>

namespace marvu {

// The operating system's view of the computer's connections: the current kinds ("wifi",
// "ethernet", "mobile", "vpn", "none", ...) and every change of them.
class ConnectivitySource {
public:
    using Listener = std::function<void(const QStringList &kinds)>;

    virtual ~ConnectivitySource() = default;

    virtual QStringList currentKinds() const = 0;

    // The listener hears every change until `unsubscribe` with the answered id.
    int subscribe(Listener listener)
    {
        const int id = ++m_lastId;
        m_listeners.insert(id, std::move(listener));
        listenersChanged();
        return id;
    }
    void unsubscribe(int id)
    {
        if (m_listeners.remove(id))
            listenersChanged();
    }

protected:
    bool hasListeners() const { return !m_listeners.isEmpty(); }
    // Called after a listener came or went, so a source can watch only while someone listens.
    virtual void listenersChanged() {}

    void notify(const QStringList &kinds) const
    {
        // A listener may unsubscribe while it is told.
        const QHash<int, Listener> listeners = m_listeners;
        for (const Listener &listener : listeners)
            listener(kinds);
    }

private:
    QHash<int, Listener> m_listeners;
    int m_lastId = 0;
};

}  // namespace marvu
