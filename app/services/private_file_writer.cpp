/*
 * Creates new owner-only files in a folder that is checked again before each write. writeNewFile
 * first runs preparePrivateFolder, then tries names in turn until one can be created, and narrows
 * the file's permissions before writing the bytes. Failures go through fail, which throws with the
 * action, the path and the reason.
 */
#include "services/private_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace marvu {
namespace {

constexpr int MaxNameAttempts = 1000;

[[noreturn]] void fail(const QString &what, const QString &path, const QString &reason)
{
    throw std::runtime_error((what + QLatin1Char(' ') + path + QStringLiteral(": ") + reason).toStdString());
}

}  // namespace

PrivateFileWriter::PrivateFileWriter(QString folder) : m_folder(std::move(folder)) {}

QString PrivateFileWriter::writeNewFile(const QString &stem, const QString &suffix, QByteArrayView bytes) const
{
    preparePrivateFolder();
    for (int attempt = 1; attempt <= MaxNameAttempts; ++attempt) {
        // Stem "log" with suffix ".txt" gives log.txt, then log-2.txt, and so on up to
        // log-1000.txt.
        const QString name = attempt == 1 ? stem + suffix : stem + u'-' + QString::number(attempt) + suffix;
        QFile file(QDir(m_folder).filePath(name));
        // NewOnly creates exclusively, so neither a file nor a link planted under the name is opened.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A link whose target is missing does not count as existing, so it is tested
            // separately. Any other error would likely recur under the next name, so it ends the
            // search.
            if (file.exists() || QFileInfo(file.fileName()).isSymLink())
                continue;
            fail(QStringLiteral("create"), file.fileName(), file.errorString());
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
            // Read before remove, which resets the file's error; the partly written file is not
            // left behind.
            const QString reason = file.errorString();
            file.remove();
            fail(QStringLiteral("write"), file.fileName(), reason);
        }
        return file.fileName();
    }
    fail(QStringLiteral("create"), QDir(m_folder).filePath(stem + suffix), QStringLiteral("every name is taken"));
}

void PrivateFileWriter::preparePrivateFolder() const
{
    if (m_folder.isEmpty())
        fail(QStringLiteral("prepare"), QStringLiteral("folder"), QStringLiteral("no private folder is known"));
    if (!QDir().mkpath(m_folder))
        fail(QStringLiteral("create"), m_folder, QStringLiteral("mkpath failed"));
    // mkpath also succeeds for a path that already exists, so what stands there is examined before
    // its permissions are changed.
    const QFileInfo folder(m_folder);
    if (folder.isSymLink() || !folder.isDir())
        fail(QStringLiteral("use"), m_folder, QStringLiteral("not a folder of its own"));
#ifndef Q_OS_WIN
    if (folder.ownerId() != ::geteuid())
        fail(QStringLiteral("use"), m_folder, QStringLiteral("owned by another user"));
#endif
    if (!QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        fail(QStringLiteral("protect"), m_folder, QStringLiteral("cannot set its permissions"));
}

}  // namespace marvu
