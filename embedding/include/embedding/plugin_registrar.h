#pragma once

class QQuickView;

namespace marvu {

class Messenger;

// What a plug-in gets from the engine it is registered with: the messenger for its channels and the
// view it serves.
class PluginRegistrar {
public:
    PluginRegistrar(Messenger &messenger, QQuickView &view) : m_messenger(messenger), m_view(view) {}

    Messenger &messenger() const { return m_messenger; }
    QQuickView &view() const { return m_view; }

private:
    Messenger &m_messenger;
    QQuickView &m_view;
};

}  // namespace marvu
