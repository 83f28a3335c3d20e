#include "services/secure_store_selector.h"

#include "services/encrypted_file_store.h"
#include "services/keychain_store.h"
#include "utils/debug_line.h"

namespace marvu {

QCoro::Task<std::unique_ptr<SecureStore>> selectSecureStore(QString fileStoreFolder,
                                                             std::chrono::milliseconds probeWait)
{
    const QString service = QStringLiteral("marvu");
    if (!EncryptedFileStore::holdsValues(fileStoreFolder) && co_await KeychainStore::answers(service, probeWait)) {
        debugLine(QStringLiteral("[SecureStore] using the keychain"));
        co_return std::make_unique<KeychainStore>(service);
    }
    debugLine(QStringLiteral("[SecureStore] using the encrypted file store in ") + fileStoreFolder);
    co_return std::make_unique<EncryptedFileStore>(fileStoreFolder);
}

}  // namespace marvu
