#include "services/doh_http_client.h"

#include "services/http_error.h"

namespace marvu {

DohHttpClient::DohHttpClient(std::unique_ptr<HttpClient> inner) : m_inner(std::move(inner)) {}

QCoro::Task<HttpResponse> DohHttpClient::send(HttpRequest request)
{
    if (!m_inner) {
        throw HttpError(HttpErrorKind::Canceled, QString::fromLatin1(request.method) + u' '
                                                     + request.url.toDisplayString(QUrl::RemoveUserInfo)
                                                     + QStringLiteral(": canceled, the client was closed"));
    }
    // The inner send starts now; nothing of this object is touched after it suspends.
    co_return co_await m_inner->send(std::move(request));
}

void DohHttpClient::close()
{
    m_inner.reset();
}

}  // namespace marvu
