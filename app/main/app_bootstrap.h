#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

class QQuickView;

namespace marvu {

class SecureStore;

// The module's start after the log: shows the root view, picks the process's secure store, then
// builds the root scope with it and lets the root view show its pages. Nothing here runs a nested
// event loop: the choice is awaited while the root view is already up. The root lives until the
// view is destroyed.
class AppBootstrap {
public:
    struct Settings {
        QString secureStoreFolder;
        std::chrono::milliseconds keychainProbeWait;
    };

    // The private "secure" folder in the application's local data folder, and a 2 s keychain probe.
    static Settings standardSettings();

    explicit AppBootstrap(Settings settings);

    // Shows the root view at once and finishes the start in the background; false when the root
    // view could not be loaded.
    bool start(QQuickView &view) const;
    // The process's secure store: the keychain when it answers within the probe, else the file store.
    QCoro::Task<std::shared_ptr<SecureStore>> selectStore() const;

    // Builds the root scope with the store and lets the root view show its pages.
    static void attachRoot(QQuickView &view, std::shared_ptr<SecureStore> secureStore);

private:
    Settings m_settings;
};

}  // namespace marvu
