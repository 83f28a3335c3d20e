#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace marvu {

// Key-value store for secrets and sign-in data (tokens, the user record, mirror lists). Values never
// reach disk in plain text. Failures throw StoreError with a message naming the operation.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace marvu
