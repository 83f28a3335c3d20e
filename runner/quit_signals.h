#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace marvu {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop, so that the window's
// destruction and the VPN teardown run as on a normal close instead of the process just dying. The
// handler only writes the signal's number into a pipe; the loop reads it and quits.
class QuitSignals final : public QObject {
public:
    // Installs the handlers for the whole process; from then on these signals no longer end it by
    // themselves. A signal that comes before the loop runs waits in the pipe.
    static void install();

    // Quits the application's event loop when one of the signals has come. After install().
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    void readSignals();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace marvu
