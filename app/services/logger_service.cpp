/*
 * Keeps log entries in memory and copies the whole set to disk when something has changed. The i,
 * w and e calls go through log, which stamps and redacts, to append, which stores the entry and
 * sets m_dirty. The timer's flushToDisk clears that flag and queues a snapshot on the writer.
 * Entries logged before init stay in memory and go out with the first flush after it.
 */
#include "services/logger_service.h"

#include "services/log_privacy.h"
#include "services/log_redaction.h"
#include "utils/iso_time.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace marvu {
namespace {

constexpr qsizetype maxStackLines = 10;
// The log names the nodes used and their addresses: for the user alone.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A file that is already absent counts as removed, so a first start without logs still completes
// the purge.
bool removeIfPresent(const QString &path)
{
    return !QFile::exists(path) || QFile::remove(path);
}

QString trimStack(const QString &stackTrace)
{
    return stackTrace.split(QLatin1Char('\n')).mid(0, maxStackLines).join(QLatin1Char('\n'));
}

}  // namespace

LoggerService::LoggerService()
{
    QObject::connect(&m_flushTimer, &QTimer::timeout, &m_flushTimer, [this] { flushToDisk(); });
}

LoggerService &LoggerService::instance()
{
    // Kept for the whole process, past the application object, so late lines still have a home.
    static LoggerService *const service = new LoggerService;
    return *service;
}

void LoggerService::init()
{
    init({appLogDirectory()});
}

void LoggerService::init(const Settings &settings)
{
    if (m_initialized)
        return;
    // Set before the file work, so a failure below is not tried again by a second call.
    m_initialized = true;

    const QString folder = settings.supportFolder;
    if (!folder.isEmpty()) {
        QDir().mkpath(folder + QStringLiteral("/crashes"));
        m_prevLogFile = folder + QStringLiteral("/app_prev.log");
        m_logFile = folder + QStringLiteral("/app.log");
        // The purge must come before the rotation, or an old log would be copied to app_prev.log
        // first.
        const bool purged = consumeLegacyLogPurge(folder, [this] {
            deleteLegacyWindowsLogs();
            return removeIfPresent(m_logFile) && removeIfPresent(m_prevLogFile);
        });
        // False also means that the marker was already there, which is the usual start: the last
        // run's log is then rotated.
        if (!purged && QFile::exists(m_logFile)) {
            // QFile::copy does not overwrite, so the older copy has to go first.
            QFile::remove(m_prevLogFile);
            QFile::copy(m_logFile, m_prevLogFile);
            QFile::setPermissions(m_prevLogFile, ownerOnly);
        }
        // Emptied now, so the file holds nothing of the last run while the first flush is pending.
        QFile log(m_logFile);
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.setPermissions(ownerOnly);
    }
    m_writer = std::make_unique<LogFileWriter>(settings.writeFile);
    m_flushTimer.start(settings.flushInterval);
}

void LoggerService::i(const QString &tag, const QString &message)
{
    log(QLatin1Char('I'), tag, message);
}

void LoggerService::w(const QString &tag, const QString &message)
{
    log(QLatin1Char('W'), tag, message);
}

void LoggerService::e(const QString &tag, const QString &message, const std::optional<QString> &error,
                      const std::optional<QString> &stackTrace)
{
    log(QLatin1Char('E'), tag, message);
    // Each part becomes an entry of its own and is redacted by itself.
    if (error)
        log(QLatin1Char('E'), tag, QStringLiteral("  err: ") + *error);
    if (stackTrace)
        log(QLatin1Char('E'), tag, QStringLiteral("  stack:\n") + trimStack(*stackTrace));
}

QString LoggerService::snapshot() const
{
    QStringList oldestFirst;
    oldestFirst.reserve(qsizetype(m_lines.size()));
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line)
        oldestFirst.append(*line);
    return oldestFirst.join(QLatin1Char('\n'));
}

std::optional<QString> LoggerService::readPreviousSessionLog() const
{
    if (m_prevLogFile.isEmpty())
        return std::nullopt;
    QFile file(m_prevLogFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

void LoggerService::log(QChar level, const QString &tag, const QString &message)
{
    append(IsoTime::now().toIsoString() + QStringLiteral(" [TAVO] ") + level + QLatin1Char('/') + tag
           + QStringLiteral(": ") + redactLogMessage(message));
}

void LoggerService::append(const QString &line)
{
    // A stack trace is one entry despite its line breaks, so the limit counts entries: the 501st
    // pushes out the oldest, at the back.
    m_lines.push_front(line);
    if (qsizetype(m_lines.size()) > maxLines)
        m_lines.pop_back();
    m_dirty = true;
}

void LoggerService::flushNow(std::chrono::milliseconds limit)
{
    // An empty path means no init or no support folder; in the first case m_writer is still null.
    if (m_logFile.isEmpty())
        return;
    // The flag is not tested here, since a tick may have cleared it while its write is still
    // queued; this write runs after that one.
    m_dirty = false;
    m_writer->writeAndWait(m_logFile, snapshot().toUtf8(), limit);
}

// A failed write is dropped; the lines go out again with the next tick after a new line.
void LoggerService::flushToDisk()
{
    if (m_logFile.isEmpty() || !m_dirty)
        return;
    m_dirty = false;
    m_writer->write(m_logFile, snapshot().toUtf8());
}

}  // namespace marvu
