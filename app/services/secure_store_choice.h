#pragma once

#include <QString>

#include <optional>

namespace marvu {

// Which secure store a user's data lives in, kept beside the file store ("secure-store.choice") once
// the store has taken its first value, so that every later start opens the same one: a keychain that
// is slow to answer one day must not be traded for an empty file store that signs the user out.
enum class SecureStoreKind { Keychain, File };

namespace secure_store_choice {

// The recorded kind; none when nothing is recorded or the record cannot be read.
std::optional<SecureStoreKind> read(const QString &folder);
// Throws StoreError when the record cannot be written.
void record(const QString &folder, SecureStoreKind kind);

}  // namespace secure_store_choice
}  // namespace marvu
