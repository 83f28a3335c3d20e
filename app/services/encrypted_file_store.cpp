/*
 * Keeps text entries as one JSON object, sealed with AES-GCM in a values file beside its key file.
 * Entries and key are not cached: each operation loads and opens the whole file again, and a
 * write, or a remove that found its key, seals and replaces it whole. Stored content that cannot
 * be used leads to one exit that moves both files away and throws, so a later operation finds
 * neither and begins with an empty object.
 */
#include "services/encrypted_file_store.h"

#include "services/aes_gcm_cipher.h"
#include "services/store_error.h"
#include "services/store_files.h"

#include <QFile>

#include <algorithm>

namespace marvu {
namespace {

constexpr auto OwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Leads the values file and is bound into its authentication, so a file of another format or
// version is never mistaken for ours.
const QByteArray ValuesMagic = QByteArrayLiteral("MVSS0001");

QString describe(const QString &operation, const QString &key)
{
    return QStringLiteral("secure store %1 \"%2\"").arg(operation, key);
}

}  // namespace

EncryptedFileStore::EncryptedFileStore(QString folder)
    : m_folder(std::move(folder)),
      m_keyPath(m_folder + QStringLiteral("/secure-store.key")),
      m_valuesPath(m_folder + QStringLiteral("/secure-store.dat"))
{
}

bool EncryptedFileStore::holdsValues(const QString &folder)
{
    return QFile::exists(folder + QStringLiteral("/secure-store.dat"));
}

QCoro::Task<std::optional<QString>> EncryptedFileStore::read(QString key)
{
    const nlohmann::ordered_json values = loadValues(describe(QStringLiteral("read"), key));
    const auto found = values.find(key.toStdString());
    if (found == values.end())
        co_return std::nullopt;
    // The conversion cannot meet another JSON type, because loadValues lets only objects with text
    // values through.
    co_return QString::fromStdString(found->get<std::string>());
}

QCoro::Task<void> EncryptedFileStore::write(QString key, QString value)
{
    const QString operation = describe(QStringLiteral("write"), key);
    nlohmann::ordered_json values = loadValues(operation);
    values[key.toStdString()] = value.toStdString();
    saveValues(values, operation);
    co_return;
}

QCoro::Task<void> EncryptedFileStore::remove(QString key)
{
    const QString operation = describe(QStringLiteral("remove"), key);
    nlohmann::ordered_json values = loadValues(operation);
    // Removing an absent key writes nothing, so it creates neither a key file nor a values file.
    if (values.erase(key.toStdString()) > 0)
        saveValues(values, operation);
    co_return;
}

nlohmann::ordered_json EncryptedFileStore::loadValues(const QString &operation) const
{
    store_files::ensurePrivateFolder(m_folder, operation);
    const std::optional<QByteArray> sealed = store_files::readIfExists(m_valuesPath, operation);
    // No values file means an empty store, whatever the key file holds; the key is not read until
    // there is something to open.
    if (!sealed)
        return nlohmann::ordered_json::object();
    const std::optional<AesGcmCipher> cipher = loadCipher(operation);
    // A new key could never open the existing values, so a missing key is a failure here and not a
    // reason to create one.
    if (!cipher)
        rejectStoredFiles(operation, QStringLiteral("the key file is missing"));
    std::optional<QByteArray> plain;
    // The prefix is tested first because sliced() needs at least that many bytes. It is also
    // passed to open(), which must get the same extra data as seal() got in saveValues.
    if (sealed->startsWith(ValuesMagic))
        plain = cipher->open(sealed->sliced(ValuesMagic.size()), ValuesMagic);
    if (!plain)
        rejectStoredFiles(operation, QStringLiteral("the values file failed its integrity check"));
    // With exceptions turned off, bad JSON yields a discarded value, which is_object() then
    // refuses together with arrays and plain values.
    nlohmann::ordered_json values = nlohmann::ordered_json::parse(plain->constBegin(), plain->constEnd(),
                                                                  nullptr, false);
    const bool wellFormed = values.is_object()
                            && std::all_of(values.begin(), values.end(),
                                           [](const nlohmann::ordered_json &value) { return value.is_string(); });
    if (!wellFormed)
        rejectStoredFiles(operation, QStringLiteral("the values file holds no valid entries"));
    return values;
}

void EncryptedFileStore::saveValues(const nlohmann::ordered_json &values, const QString &operation) const
{
    // On a first write the key reaches the disk before the values sealed with it. An interruption
    // between the two leaves a key without values, which loads as an empty store.
    const AesGcmCipher cipher = loadOrCreateCipher(operation);
    const QByteArray plain = QByteArray::fromStdString(values.dump());
    store_files::writeAtomically(m_valuesPath, ValuesMagic + cipher.seal(plain, ValuesMagic), OwnerReadWrite,
                                 operation);
}

std::optional<AesGcmCipher> EncryptedFileStore::loadCipher(const QString &operation) const
{
    const std::optional<QByteArray> key = store_files::readIfExists(m_keyPath, operation);
    if (!key)
        return std::nullopt;
    // A first write can end here too: loadValues returns before it looks at the key when there is
    // no values file, and then only the key file is set aside.
    if (key->size() != AesGcmCipher::KeySize)
        rejectStoredFiles(operation, QStringLiteral("the key file is damaged"));
    return AesGcmCipher(*key);
}

AesGcmCipher EncryptedFileStore::loadOrCreateCipher(const QString &operation) const
{
    if (std::optional<AesGcmCipher> cipher = loadCipher(operation))
        return *cipher;
    const QByteArray key = AesGcmCipher::randomKey();
    store_files::writeAtomically(m_keyPath, key, OwnerReadWrite, operation);
    return AesGcmCipher(key);
}

void EncryptedFileStore::rejectStoredFiles(const QString &operation, const QString &problem) const
{
    // Both files have to go: values left without their key would fail the next load, and a damaged
    // key left behind would fail the next write.
    QStringList setAside;
    for (const QString &path : {m_valuesPath, m_keyPath}) {
        if (QFile::exists(path))
            setAside.append(store_files::setAside(path, operation));
    }
    throw StoreError(QStringLiteral("%1: %2; set aside as %3 and starting empty")
                         .arg(operation, problem, setAside.join(QStringLiteral(", ")))
                         .toStdString());
}

}  // namespace marvu
