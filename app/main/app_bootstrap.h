#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QQuickView;

namespace marvu {

class SecureStore;

// The module's start after the log: picks the process's secure store, builds the root scope with it
// and shows the root view. The root lives until the view is destroyed.
class AppBootstrap {
public:
    struct Settings {
        QString secureStoreFolder;
        std::chrono::milliseconds keychainProbeWait;
    };

    // The private "secure" folder in the application's local data folder, and a 2 s keychain probe.
    static Settings standardSettings();

    explicit AppBootstrap(Settings settings);

    // Whether the root view could be shown.
    bool start(QQuickView &view) const;
    // The process's secure store: the keychain when it answers within the probe, else the file store.
    // The event loop runs meanwhile.
    std::shared_ptr<SecureStore> selectStore() const;
    // Builds the root scope with the store and shows the root view.
    static bool show(QQuickView &view, std::shared_ptr<SecureStore> secureStore);

private:
    Settings m_settings;
};

}  // namespace marvu
