#pragma once

#include "services/secure_store.h"
#include "services/secure_store_choice.h"

#include <memory>

namespace marvu {

// A secure store chosen at start before any choice was recorded: its first successful write records
// the choice, so later starts open this store again.
class ChoiceRecordingStore final : public SecureStore {
public:
    ChoiceRecordingStore(std::unique_ptr<SecureStore> store, SecureStoreKind kind, QString folder);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    std::unique_ptr<SecureStore> m_store;
    SecureStoreKind m_kind;
    QString m_folder;
    bool m_recorded = false;
};

}  // namespace marvu
