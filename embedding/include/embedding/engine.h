#pragma once

#include "embedding/messenger.h"
#include "embedding/plugin_registrar.h"

#include <QString>
#include <QStringList>

#include <memory>

class QQuickView;

namespace marvu {

// Hosts the application module: owns the messenger, the plug-in registrar and the view (a QQuickView
// with its QML engine), loads the module and runs its entry.
class Engine {
public:
    struct StartProperties {
        QString appModulePath;
        QStringList entrypointArguments;
    };

    explicit Engine(StartProperties properties);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    Messenger &messenger() { return m_messenger; }
    PluginRegistrar &pluginRegistrar() { return *m_pluginRegistrar; }
    QQuickView &view() { return *m_view; }

    // Loads the module and runs its entry, which gives the view its root. Throws std::runtime_error
    // naming the step that failed. The module stays loaded for the life of the process: its QML types
    // and resources are registered process-wide.
    void run();

private:
    StartProperties m_properties;
    // Declared first so that it goes last: the view's objects may still hold channel clients.
    Messenger m_messenger;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<PluginRegistrar> m_pluginRegistrar;
};

}  // namespace marvu
