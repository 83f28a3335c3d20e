#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace marvu {

// Opens a file for writing (created 0600 when missing) without following a link in its place, so a
// link planted under the name cannot redirect the bytes. Throws std::runtime_error naming the path.
enum class NoFollowWrite { truncate, append };
std::unique_ptr<QFile> openNoFollowForWriting(const QString &path, NoFollowWrite mode);

// Whether the path names a regular file of its own (not a link, not a folder).
bool isPlainFile(const QString &path);

}  // namespace marvu
