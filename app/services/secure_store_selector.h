#pragma once

#include "services/secure_store.h"

#include <chrono>
#include <memory>

namespace marvu {

// Picks the process's secure store once at start: the keychain (service "marvu") when it answers
// within the wait, else the encrypted file store in the given private folder. A file store that
// already holds values keeps being used, so stored sign-in data does not vanish when a keychain
// appears or disappears between runs.
QCoro::Task<std::unique_ptr<SecureStore>> selectSecureStore(QString fileStoreFolder,
                                                             std::chrono::milliseconds probeWait);

}  // namespace marvu
