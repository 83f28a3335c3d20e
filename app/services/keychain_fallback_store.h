#pragma once

#include "services/secure_store.h"

#include <QString>

#include <memory>

namespace marvu {

// The keychain chosen at a start before any store was recorded. While nothing is recorded, a call
// the keychain fails (a prompt cancelled, a keyring that never answers) moves this run to the
// encrypted file store in the given folder, which then takes the value and is recorded by its first
// write; once the keychain has been recorded it is kept, and its failures are the caller's.
class KeychainFallbackStore final : public SecureStore {
public:
    // `keychain` records its own choice at its first successful write.
    KeychainFallbackStore(std::unique_ptr<SecureStore> keychain, QString fileStoreFolder);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    // The store for the next call: the keychain until it has failed.
    SecureStore &current();
    // Moves to the file store after the keychain's failure, or rethrows it when the keychain is the
    // recorded choice.
    void fallBack(const std::exception_ptr &keychainFailure);

    std::unique_ptr<SecureStore> m_keychain;
    std::unique_ptr<SecureStore> m_fileStore;
    QString m_folder;
};

}  // namespace marvu
