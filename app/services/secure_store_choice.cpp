/*
 * Keeps the chosen store kind as one word in a small file. Writing and reading both take the word
 * from kindText, so the two cannot drift apart.
 */
#include "services/secure_store_choice.h"

#include "services/store_files.h"

namespace marvu::secure_store_choice {
namespace {

QString choicePath(const QString &folder)
{
    return folder + QStringLiteral("/secure-store.choice");
}

QByteArray kindText(SecureStoreKind kind)
{
    return kind == SecureStoreKind::Keychain ? QByteArrayLiteral("keychain") : QByteArrayLiteral("file");
}

}  // namespace

std::optional<SecureStoreKind> read(const QString &folder)
{
    std::optional<QByteArray> text;
    try {
        text = store_files::readIfExists(choicePath(folder), QStringLiteral("secure store choice read"));
    } catch (const std::exception &) {
        // An unreadable record counts as none, so a start goes on without it.
        return std::nullopt;
    }
    if (!text)
        return std::nullopt;
    // Takes off the newline that record appends; "keychain\n" would match neither word.
    const QByteArray kind = text->trimmed();
    if (kind == kindText(SecureStoreKind::Keychain))
        return SecureStoreKind::Keychain;
    if (kind == kindText(SecureStoreKind::File))
        return SecureStoreKind::File;
    return std::nullopt;
}

void record(const QString &folder, SecureStoreKind kind)
{
    const QString operation = QStringLiteral("secure store choice write");
    // The folder must exist before the file can be written into it, and on a first run it may not.
    store_files::ensurePrivateFolder(folder, operation);
    store_files::writeAtomically(choicePath(folder), kindText(kind) + '\n',
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner, operation);
}

}  // namespace marvu::secure_store_choice
