#pragma once

#include "services/secure_store.h"

#include <chrono>

namespace marvu {

// The secure store in the operating system's keychain, under one service name. The keychain's
// plain-text fallback stays off.
class KeychainStore final : public SecureStore {
public:
    explicit KeychainStore(QString service);

    // Whether the keychain answers a read within the wait; a missing entry counts as an answer.
    static QCoro::Task<bool> answers(QString service, std::chrono::milliseconds wait);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

}  // namespace marvu
