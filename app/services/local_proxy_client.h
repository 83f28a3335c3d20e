#pragma once

#include "services/http_client.h"

#include <memory>

namespace marvu {

// A client whose every request goes through the proxy engine's local HTTP inbound,
// 127.0.0.1:10809, with 8 s for each request that sets no limit of its own (Qt has no separate
// connection time-out). The caller closes it by destroying it.
std::unique_ptr<HttpClient> buildLocalProxyClient();

}  // namespace marvu
