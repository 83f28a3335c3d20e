/*
 * Opens files for writing while refusing a link that stands at the path, and tells regular files
 * from links and folders. A failed open is thrown as text with the path and the system's reason,
 * so a returned file is open.
 */
#include "services/no_follow_file.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace marvu {

std::unique_ptr<QFile> openNoFollowForWriting(const QString &path, NoFollowWrite mode)
{
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_WIN
    if (QFileInfo(path).isSymLink())
        throw std::runtime_error(("open " + path + ": a link stands in its place").toStdString());
    const QIODevice::OpenMode openMode =
        mode == NoFollowWrite::append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file->open(openMode))
        throw std::runtime_error(("open " + path + ": " + file->errorString()).toStdString());
#else
    // O_NOFOLLOW makes open fail when the last path component is a link; links among the parent
    // folders are still followed. The 0600 below counts only on creation, so an existing file
    // keeps its permissions.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode == NoFollowWrite::append ? O_APPEND : O_TRUNC);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0)
        throw std::runtime_error(("open " + path + ": " + QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    // NotOpen is zero and adds no flag: in truncate mode O_TRUNC has already emptied the file.
    // AutoCloseHandle makes the QFile close the descriptor.
    if (!file->open(fd, QIODevice::WriteOnly | (mode == NoFollowWrite::append ? QIODevice::Append : QIODevice::NotOpen),
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error(("open " + path + ": " + file->errorString()).toStdString());
    }
#endif
    return file;
}

bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile looks at a link's target, so without the first test a link to a regular file would
    // pass.
    return !info.isSymLink() && info.isFile();
}

}  // namespace marvu
