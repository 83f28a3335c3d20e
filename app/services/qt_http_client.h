#pragma once

#include "services/http_client.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace marvu {

struct HttpProxy {
    QString host;
    quint16 port = 0;
};

// HttpClient over QNetworkAccessManager. Without a proxy every request goes direct, whatever the
// system or the environment configures; with one, every request goes through that HTTP proxy.
// Cookies are neither kept nor sent, and redirects are never followed: a 3xx is the answer. Cheap
// to make: one per call is fine. A request that sets no time-out of its own gets `defaultTimeout`
// (zero: none). An answer body above `maxAnswerBytes` fails with HttpErrorKind::TooLarge.
//
// A request whose method is not idempotent (POST, PATCH) is written once, over a connection of its
// own: Qt would otherwise send it again when a connection closes before the answer. Once it is out,
// a connection that ends without a whole answer fails with HttpErrorKind::Interrupted.
class QtHttpClient final : public HttpClient {
public:
    static constexpr qint64 defaultMaxAnswerBytes = 8 * 1024 * 1024;

    explicit QtHttpClient(std::optional<HttpProxy> proxy = std::nullopt,
                          std::chrono::milliseconds defaultTimeout = std::chrono::milliseconds(0),
                          qint64 maxAnswerBytes = defaultMaxAnswerBytes);
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient &) = delete;
    QtHttpClient &operator=(const QtHttpClient &) = delete;

    QCoro::Task<HttpResponse> send(HttpRequest request) override;

    // Loads Qt's TLS backend and OpenSSL's configuration on a pool thread; the first https request
    // otherwise does that on its caller's thread.
    static void prepareTlsInBackground();

private:
    // Shared with the requests in flight, so that closing the client never pulls the manager
    // from under a request that is still finishing.
    std::shared_ptr<QNetworkAccessManager> m_manager;
    std::chrono::milliseconds m_defaultTimeout;
    qint64 m_maxAnswerBytes;
};

}  // namespace marvu
