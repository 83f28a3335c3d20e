#pragma once

#include <platform/serial_worker.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace marvu {

// Writes the log file away from the UI thread: each write replaces the whole file and is synced to
// disk on one worker thread, in the order the writes were asked for. A failed write is dropped.
class LogFileWriter {
public:
    using WriteFile = std::function<void(const QString &path, const QByteArray &content)>;

    // Replaces the file through a save file, synced before it takes the old one's place.
    static void replaceAndSync(const QString &path, const QByteArray &content);

    explicit LogFileWriter(WriteFile writeFile = replaceAndSync);
    LogFileWriter(const LogFileWriter &) = delete;
    LogFileWriter &operator=(const LogFileWriter &) = delete;

    void write(const QString &path, const QByteArray &content);
    // Writes after those already asked for and waits until it is done, at most `limit`; true when done.
    bool writeAndWait(const QString &path, const QByteArray &content, std::chrono::milliseconds limit);

private:
    WriteFile m_writeFile;
    // Last, so it finishes the writes already asked for before the rest goes.
    SerialWorker m_worker;
};

}  // namespace marvu
