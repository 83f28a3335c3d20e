#pragma once

#include <QIODevice>
#include <QNetworkReply>
#include <QPointer>

namespace marvu {

// A request body that is read once. Qt sends a request again over a fresh connection when the
// first one closes before the answer, after rewinding its body; this body refuses to rewind until
// the server has answered, so a write that may have reached the server fails instead of being sent
// a second time. (Qt also rewinds after a 307 or 308 answer, in case it follows the redirect; with
// redirects not followed nothing is sent again then.)
class OneShotBody final : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotBody(QByteArray data, QObject *parent = nullptr);

    // The reply that carries this body; its status tells whether the server has answered.
    void watch(QNetworkReply *reply) { m_reply = reply; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool reset() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_data;
    qint64 m_position = 0;
    QPointer<QNetworkReply> m_reply;
};

}  // namespace marvu
