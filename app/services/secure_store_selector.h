#pragma once

#include "services/keychain_store.h"
#include "services/secure_store.h"

#include <chrono>
#include <functional>
#include <memory>

namespace marvu {

// The keychain as the selector meets it; tests put a fake in its place.
struct KeychainAccess {
    std::function<QCoro::Task<KeychainProbe>(std::chrono::milliseconds wait)> probe;
    std::function<std::unique_ptr<SecureStore>()> open;
};

// Picks the process's secure store once at start, the keychain (service "marvu") or the encrypted
// file store in the given private folder. The store that took the first value is recorded and is
// opened on every later start, whatever the keychain does that day: one that is slow is waited for
// (each of its calls has a time limit and then fails with a clear StoreError), never replaced.
// Before anything is recorded, a file store that already holds values is kept; otherwise the
// keychain is used unless it fails at once, which means this system has none (as does one without
// a session bus, which is not probed at all), and until one of its calls fails, which moves the run
// to the file store.
QCoro::Task<std::unique_ptr<SecureStore>> selectSecureStore(QString fileStoreFolder,
                                                             std::chrono::milliseconds probeWait);
QCoro::Task<std::unique_ptr<SecureStore>> selectSecureStore(QString fileStoreFolder,
                                                             std::chrono::milliseconds probeWait,
                                                             KeychainAccess keychain);

}  // namespace marvu
