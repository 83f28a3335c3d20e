#pragma once

#include "services/secure_store.h"

#include <chrono>

namespace marvu {

// How the keychain met a first read.
enum class KeychainProbe {
    Answers,      // it read (a missing entry counts)
    Unavailable,  // it failed at once: no keychain service on this system
    Silent,       // no answer within the wait: a locked keyring may be waiting for its password
};

// The secure store in the operating system's keychain, under one service name. The keychain's
// plain-text fallback stays off. Each call waits at most `callLimit` for the keychain, then fails
// with StoreError; without a session bus (Linux) every call fails at once and the probe answers
// Unavailable, and nothing is started to provide one.
class KeychainStore final : public SecureStore {
public:
    static constexpr std::chrono::milliseconds defaultCallLimit = std::chrono::seconds(30);

    explicit KeychainStore(QString service, std::chrono::milliseconds callLimit = defaultCallLimit);

    static QCoro::Task<KeychainProbe> probe(QString service, std::chrono::milliseconds wait);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_callLimit;
};

}  // namespace marvu
