#pragma once

#include <QObject>
#include <QString>

namespace marvu {

// Shared between a caller and its request: cancel() aborts the request if it is still running, and
// a request sent after cancel() fails at once. The request then fails with HttpErrorKind::Canceled,
// on a later turn of the event loop, never inside cancel() itself.
class HttpCancellation final : public QObject {
    Q_OBJECT
public:
    // The first reason given stays; later calls do nothing.
    void cancel(const QString &reason = {});
    bool isCancelled() const { return m_cancelled; }
    const QString &reason() const { return m_reason; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
    QString m_reason;
};

}  // namespace marvu
