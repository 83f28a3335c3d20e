#pragma once

#include <QObject>

namespace marvu {

// Shared between a caller and its request: cancel() aborts the request if it is still running, and
// a request sent after cancel() fails at once. The request then fails with HttpErrorKind::Canceled,
// on a later turn of the event loop, never inside cancel() itself.
class HttpCancellation final : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

}  // namespace marvu
