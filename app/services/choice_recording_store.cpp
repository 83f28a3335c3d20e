/*
 * Forwards reads, writes and removals to a wrapped store and, after a successful write, records
 * which kind of store is in use.
 */
#include "services/choice_recording_store.h"

#include "services/logger_service.h"

namespace marvu {

ChoiceRecordingStore::ChoiceRecordingStore(std::unique_ptr<SecureStore> store, SecureStoreKind kind, QString folder)
    : m_store(std::move(store)), m_kind(kind), m_folder(std::move(folder))
{
}

QCoro::Task<std::optional<QString>> ChoiceRecordingStore::read(QString key)
{
    co_return co_await m_store->read(std::move(key));
}

QCoro::Task<void> ChoiceRecordingStore::write(QString key, QString value)
{
    // Awaited first: when the write throws, the choice stays unrecorded.
    co_await m_store->write(std::move(key), std::move(value));
    if (m_recorded)
        co_return;
    try {
        secure_store_choice::record(m_folder, m_kind);
        // Set only once record() has returned, so a failed recording is tried again at the next
        // write.
        m_recorded = true;
    } catch (const std::exception &error) {
        // The value is stored; the next start only has to choose again.
        LoggerService::instance().w(QStringLiteral("App"), QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> ChoiceRecordingStore::remove(QString key)
{
    co_await m_store->remove(std::move(key));
}

}  // namespace marvu
