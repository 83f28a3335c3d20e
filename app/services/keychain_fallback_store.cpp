/*
 * Sends calls to the keychain until one fails with StoreError, then to an encrypted file store for
 * the rest of this object's life. read, write and remove follow one pattern: ask the keychain,
 * keep its exception, let fallBack() rethrow it or create the file store, then repeat the call
 * there. Once m_fileStore exists the keychain is not asked again.
 */
#include "services/keychain_fallback_store.h"

#include "services/choice_recording_store.h"
#include "services/encrypted_file_store.h"
#include "services/logger_service.h"
#include "services/secure_store_choice.h"
#include "services/store_error.h"
#include "utils/exception_text.h"

namespace marvu {

KeychainFallbackStore::KeychainFallbackStore(std::unique_ptr<SecureStore> keychain, QString fileStoreFolder)
    : m_keychain(std::move(keychain)), m_folder(std::move(fileStoreFolder))
{
}

SecureStore &KeychainFallbackStore::current()
{
    return m_fileStore ? *m_fileStore : *m_keychain;
}

void KeychainFallbackStore::fallBack(const std::exception_ptr &keychainFailure)
{
    // Several calls can be waiting on the keychain at once. The second one to fail finds the file
    // store in place and must not replace it.
    if (m_fileStore)
        return;
    if (secure_store_choice::read(m_folder) == SecureStoreKind::Keychain)
        std::rethrow_exception(keychainFailure);
    LoggerService::instance().w(QStringLiteral("App"),
                                QStringLiteral("the keychain cannot be used (%1); using the encrypted file store")
                                    .arg(exceptionText(keychainFailure)));
    m_fileStore = std::make_unique<ChoiceRecordingStore>(std::make_unique<EncryptedFileStore>(m_folder),
                                                         SecureStoreKind::File, m_folder);
}

QCoro::Task<std::optional<QString>> KeychainFallbackStore::read(QString key)
{
    if (!m_fileStore) {
        std::exception_ptr failure;
        try {
            co_return co_await m_keychain->read(key);
        } catch (const StoreError &) {
            // Carried out of the handler because co_await is not allowed in a catch block, and the
            // retry below has to await.
            failure = std::current_exception();
        }
        fallBack(failure);
    }
    co_return co_await current().read(std::move(key));
}

QCoro::Task<void> KeychainFallbackStore::write(QString key, QString value)
{
    if (!m_fileStore) {
        std::exception_ptr failure;
        try {
            // Key and value are not moved here, since the file store needs them if the keychain
            // fails.
            co_await m_keychain->write(key, value);
            co_return;
        } catch (const StoreError &) {
            failure = std::current_exception();
        }
        fallBack(failure);
    }
    co_await current().write(std::move(key), std::move(value));
}

QCoro::Task<void> KeychainFallbackStore::remove(QString key)
{
    if (!m_fileStore) {
        std::exception_ptr failure;
        try {
            co_await m_keychain->remove(key);
            co_return;
        } catch (const StoreError &) {
            failure = std::current_exception();
        }
        fallBack(failure);
    }
    co_await current().remove(std::move(key));
}

}  // namespace marvu
