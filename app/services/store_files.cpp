/*
 * Folder and file steps for the stores, each of which turns a failed Qt call into a StoreError
 * through fail. The operation text passed in only serves as the start of that message.
 */
#include "services/store_files.h"

#include "services/store_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace marvu::store_files {
namespace {

[[noreturn]] void fail(const QString &operation, const QString &problem)
{
    throw StoreError((operation + QStringLiteral(": ") + problem).toStdString());
}

}  // namespace

void ensurePrivateFolder(const QString &folder, const QString &operation)
{
    // The link test comes first because exists() and isDir() follow a link to its target.
    const QFileInfo info(folder);
    if (info.isSymLink())
        fail(operation, QStringLiteral("%1 is a link, not a folder").arg(folder));
    if (!info.exists() && !QDir().mkpath(folder))
        fail(operation, QStringLiteral("cannot create %1").arg(folder));
    // A fresh QFileInfo is needed, as info may still hold what it cached before mkpath.
    if (!QFileInfo(folder).isDir())
        fail(operation, QStringLiteral("%1 is not a folder").arg(folder));
    // Applied to an existing folder too, so wider permissions are narrowed on each call; parents
    // made by mkpath are not changed.
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(folder, ownerOnly))
        fail(operation, QStringLiteral("cannot make %1 private").arg(folder));
}

std::optional<QByteArray> readIfExists(const QString &path, const QString &operation)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(operation, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
    // readAll gives an empty array on failure as well, so only error() tells a failed read from an
    // empty file.
    if (file.error() != QFileDevice::NoError)
        fail(operation, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return data;
}

void writeAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions,
                     const QString &operation)
{
    QSaveFile file(path);
    // The permissions go on the temporary file before any byte is written, so the data is never
    // readable by others, not even for a moment.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(permissions)
                         && file.write(data) == data.size() && file.commit();
    // The chain stops at the first failed step. Without a commit, QSaveFile discards its temporary
    // file and the old file stays as it was.
    if (!written)
        fail(operation, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

QString setAside(const QString &path, const QString &operation)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    const QString target = path + QStringLiteral(".rejected-") + stamp;
    // QFile::rename does not overwrite, so a target that already exists, such as one from the same
    // millisecond, ends in an error and both files stay.
    if (!QFile::rename(path, target))
        fail(operation, QStringLiteral("cannot set %1 aside").arg(path));
    return target;
}

}  // namespace marvu::store_files
