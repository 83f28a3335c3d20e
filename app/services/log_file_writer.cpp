/*
 * Hands each write to the worker as a job holding its own copies of function, path and content, so
 * the caller may change or drop its strings at once.
 */
#include "services/log_file_writer.h"

#include <QSaveFile>

namespace marvu {

void LogFileWriter::replaceAndSync(const QString &path, const QByteArray &content)
{
    // Until commit the bytes sit in a temporary file; on a failed open, permission change or
    // write, the old log stays as it was.
    QSaveFile file(path);
    // Set before any byte is written: the log names the nodes used and their addresses.
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.write(content);
        file.commit();
    }
}

LogFileWriter::LogFileWriter(WriteFile writeFile) : m_writeFile(std::move(writeFile)) {}

void LogFileWriter::write(const QString &path, const QByteArray &content)
{
    m_worker.post([writeFile = m_writeFile, path, content] { writeFile(path, content); });
}

bool LogFileWriter::writeAndWait(const QString &path, const QByteArray &content, std::chrono::milliseconds limit)
{
    return m_worker.runAndWait([writeFile = m_writeFile, path, content] { writeFile(path, content); }, limit);
}

}  // namespace marvu
