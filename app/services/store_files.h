#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// File steps shared by the stores. Each throws StoreError with a message that names the operation.
namespace marvu::store_files {

// Creates the folder when needed and keeps it private (0700). A link in its place is refused.
void ensurePrivateFolder(const QString &folder, const QString &operation);

// Reads the whole file; none when it does not exist.
std::optional<QByteArray> readIfExists(const QString &path, const QString &operation);

// Replaces the file in one step: readers see the old or the new bytes, never a mix.
void writeAtomically(const QString &path, const QByteArray &data, QFileDevice::Permissions permissions,
                     const QString &operation);

// Renames a file that cannot be used to "<name>.rejected-<UTC time>" so that nothing is overwritten
// later; returns the new path.
QString setAside(const QString &path, const QString &operation);

}  // namespace marvu::store_files
