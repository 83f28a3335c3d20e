#pragma once

#include <QNetworkReply>
#include <QTimer>

#include <coroutine>

namespace marvu {

// Resumes the awaiting coroutine on a later turn of the event loop once the reply has finished.
// Never resuming inside Qt's signal keeps an abort (from a time-out, a cancellation or a closing
// client) from running the caller's code in the middle of it, and lets the coroutine delete the
// reply and its manager without pulling them from under a signal being delivered.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) {}
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        const auto resumeLater = [awaiting] { QTimer::singleShot(0, [awaiting] { awaiting.resume(); }); };
        if (m_reply->isFinished())
            resumeLater();
        else
            QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resumeLater, Qt::SingleShotConnection);
    }
    void await_resume() const {}

private:
    QNetworkReply *m_reply;
};

}  // namespace marvu
