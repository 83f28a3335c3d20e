#pragma once

#include "services/secure_store.h"

#include <nlohmann/json.hpp>

namespace marvu {

class AesGcmCipher;

// The secure store where no keychain answers: every entry is kept in one values file sealed with
// AES-256-GCM under a random key. Key file and values file are 0600 inside a 0700 folder and are
// replaced atomically. A values file that fails its integrity check (changed, truncated, or its key
// gone) is set aside, never decrypted into use, and the operation that met it fails with StoreError;
// the store then starts empty.
class EncryptedFileStore final : public SecureStore {
public:
    explicit EncryptedFileStore(QString folder);

    // Whether the folder already holds a values file.
    static bool holdsValues(const QString &folder);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    nlohmann::ordered_json loadValues(const QString &operation) const;
    void saveValues(const nlohmann::ordered_json &values, const QString &operation) const;
    std::optional<AesGcmCipher> loadCipher(const QString &operation) const;
    AesGcmCipher loadOrCreateCipher(const QString &operation) const;
    [[noreturn]] void rejectStoredFiles(const QString &operation, const QString &problem) const;

    QString m_folder;
    QString m_keyPath;
    QString m_valuesPath;
};

}  // namespace marvu
