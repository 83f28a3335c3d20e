#pragma once

#include "services/http_client.h"

#include <memory>

namespace marvu {

// Holds the client a DNS-over-HTTPS resolver would use, and resolves nothing.
class DohResolver {
public:
    explicit DohResolver(std::unique_ptr<HttpClient> client) : m_client(std::move(client)) {}

    // Closes the client.
    void dispose() { m_client.reset(); }

private:
    std::unique_ptr<HttpClient> m_client;
};

}  // namespace marvu
