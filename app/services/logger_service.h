#pragma once

#include "services/log_file_writer.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace marvu {

// The process-wide application log. Every message is redacted before it is kept; the newest 500 lines
// live in memory and are copied to app.log in the support folder on a timer; the previous run's file
// is kept as app_prev.log. Logging calls only touch memory and never fail; the file is written and
// synced on a thread of its own. Main thread only.
class LoggerService {
public:
    struct Settings {
        QString supportFolder;
        std::chrono::milliseconds flushInterval{5000};
        // Runs on the log's writer thread.
        LogFileWriter::WriteFile writeFile = LogFileWriter::replaceAndSync;
    };

    static constexpr qsizetype maxLines = 500;

    // The application uses instance(); tests make their own.
    LoggerService();
    LoggerService(const LoggerService &) = delete;
    LoggerService &operator=(const LoggerService &) = delete;

    static LoggerService &instance();

    // Rotates the log files and starts the flush timer, once per instance; later calls do nothing.
    // Failures are swallowed: the log then stays in memory. init() uses appLogDirectory() and 5 s.
    void init();
    void init(const Settings &settings);

    void i(const QString &tag, const QString &message);
    void w(const QString &tag, const QString &message);
    // The message, then "  err: " + error, then "  stack:" and the first 10 lines of the stack trace:
    // up to three E lines.
    void e(const QString &tag, const QString &message, const std::optional<QString> &error = std::nullopt,
           const std::optional<QString> &stackTrace = std::nullopt);

    // Writes the stored lines to app.log now and waits for the write, at most `limit`: for a way out
    // of the process that skips its shut-down (the hand-over to the installer). Nothing before init.
    void flushNow(std::chrono::milliseconds limit = std::chrono::seconds(2));

    // The stored lines, oldest first, joined by "\n".
    QString snapshot() const;
    // The contents of app_prev.log; none before init or when there is no such file.
    std::optional<QString> readPreviousSessionLog() const;

private:
    void log(QChar level, const QString &tag, const QString &message);
    void append(const QString &line);
    void flushToDisk();

    std::deque<QString> m_lines;  // newest first
    QString m_logFile;  // empty until init
    QString m_prevLogFile;
    bool m_initialized = false;
    bool m_dirty = false;
    QTimer m_flushTimer;
    std::unique_ptr<LogFileWriter> m_writer;
};

}  // namespace marvu
