/*
 * Chooses a store from the strongest evidence down: the recorded choice, then values already in
 * the file store, and only then a probe of the keychain. The shorter overload supplies the real
 * keychain and hands over to the longer one. Except for a recorded keychain, the store is wrapped
 * in ChoiceRecordingStore, which is given the kind and the folder for the record.
 */
#include "services/secure_store_selector.h"

#include "services/choice_recording_store.h"
#include "services/encrypted_file_store.h"
#include "services/keychain_fallback_store.h"
#include "services/logger_service.h"
#include "services/secure_store_choice.h"
#include "utils/debug_line.h"

namespace marvu {

QCoro::Task<std::unique_ptr<SecureStore>> selectSecureStore(QString fileStoreFolder,
                                                             std::chrono::milliseconds probeWait)
{
    const QString service = QStringLiteral("marvu");
    KeychainAccess keychain{
        [service](std::chrono::milliseconds wait) { return KeychainStore::probe(service, wait); },
        [service]() -> std::unique_ptr<SecureStore> { return std::make_unique<KeychainStore>(service); },
    };
    co_return co_await selectSecureStore(std::move(fileStoreFolder), probeWait, std::move(keychain));
}

// The parameters are taken by value because the coroutine still uses them after the probe has
// suspended it, when a caller's references could be gone.
QCoro::Task<std::unique_ptr<SecureStore>> selectSecureStore(QString fileStoreFolder,
                                                             std::chrono::milliseconds probeWait,
                                                             KeychainAccess keychain)
{
    const std::optional<SecureStoreKind> recorded = secure_store_choice::read(fileStoreFolder);
    // Opened without a probe and without the fallback wrapper: the user's data is in the keychain,
    // so a failing call must surface instead of moving the run to a file store.
    if (recorded == SecureStoreKind::Keychain) {
        debugLine(QStringLiteral("[SecureStore] using the keychain, as recorded"));
        co_return keychain.open();
    }
    // The second test covers a file store that has values but no record; it runs only when nothing
    // is recorded.
    if (recorded == SecureStoreKind::File || EncryptedFileStore::holdsValues(fileStoreFolder)) {
        debugLine(QStringLiteral("[SecureStore] using the encrypted file store in ") + fileStoreFolder);
        co_return std::make_unique<ChoiceRecordingStore>(std::make_unique<EncryptedFileStore>(fileStoreFolder),
                                                         SecureStoreKind::File, fileStoreFolder);
    }
    // Reached only with neither a record nor stored values, so other starts never spend probeWait.
    const KeychainProbe probe = co_await keychain.probe(probeWait);
    // Only this answer rules the keychain out; a silent one is still used below.
    if (probe == KeychainProbe::Unavailable) {
        debugLine(QStringLiteral("[SecureStore] no keychain; using the encrypted file store in ") + fileStoreFolder);
        co_return std::make_unique<ChoiceRecordingStore>(std::make_unique<EncryptedFileStore>(fileStoreFolder),
                                                         SecureStoreKind::File, fileStoreFolder);
    }
    if (probe == KeychainProbe::Silent) {
        // It may hold this user's sign-in behind a locked keyring: an empty file store instead would
        // sign the user out and strand what the keychain holds.
        LoggerService::instance().w(QStringLiteral("App"),
                                    QStringLiteral("the keychain did not answer within %1 ms; using it all the same, "
                                                   "its calls wait for it up to their time limit")
                                        .arg(probeWait.count()));
    }
    debugLine(QStringLiteral("[SecureStore] using the keychain"));
    // The recorder sits inside the fallback, directly around the keychain, so the Keychain kind
    // belongs to calls that reach the keychain and not to those the fallback sends to the file
    // store.
    co_return std::make_unique<KeychainFallbackStore>(
        std::make_unique<ChoiceRecordingStore>(keychain.open(), SecureStoreKind::Keychain, fileStoreFolder),
        fileStoreFolder);
}

}  // namespace marvu
