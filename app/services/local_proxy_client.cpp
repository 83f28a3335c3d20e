/*
 * Builds a new client on each call, so no two callers share one.
 */
#include "services/local_proxy_client.h"

#include "services/qt_http_client.h"

namespace marvu {

std::unique_ptr<HttpClient> buildLocalProxyClient()
{
    return std::make_unique<QtHttpClient>(HttpProxy{QStringLiteral("127.0.0.1"), 10809}, std::chrono::seconds(8));
}

}  // namespace marvu
