#pragma once

#include "services/http_client.h"

#include <memory>

namespace marvu {

// Hands every request unchanged to the inner client. It resolves nothing itself: the place where
// a DNS-over-HTTPS lookup would go, kept so each backend-facing provider owns and closes one.
class DohHttpClient final : public HttpClient {
public:
    explicit DohHttpClient(std::unique_ptr<HttpClient> inner);

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    // Closes the inner client: its running requests fail as canceled, and so does every later send.
    void close();

private:
    std::unique_ptr<HttpClient> m_inner;
};

}  // namespace marvu
