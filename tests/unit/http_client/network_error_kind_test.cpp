#include "services/network_error_kind.h"

#include <gtest/gtest.h>

using namespace marvu;

namespace {

struct Row {
    QNetworkReply::NetworkError error;
    bool hasHttpStatus;
    std::optional<HttpErrorKind> expected;  // none: an HTTP answer
    bool requestSent = false;
};

std::string text(const std::optional<HttpErrorKind> &kind)
{
    return kind ? httpErrorKindName(*kind).toStdString() : "response";
}

// The cases the live tests against the fake backend cannot reach (name lookup, proxies, and
// status errors with or without a status line).
TEST(NetworkErrorKind, MapsEveryReplyErrorTheFailoverCaresAbout)
{
    const std::vector<Row> rows = {
        {QNetworkReply::NoError, true, std::nullopt},
        {QNetworkReply::ContentNotFoundError, true, std::nullopt},
        {QNetworkReply::AuthenticationRequiredError, true, std::nullopt},
        {QNetworkReply::ProtocolInvalidOperationError, true, std::nullopt},
        {QNetworkReply::InternalServerError, true, std::nullopt},
        {QNetworkReply::ServiceUnavailableError, true, std::nullopt},
        {QNetworkReply::UnknownServerError, true, std::nullopt},
        {QNetworkReply::UnknownContentError, true, std::nullopt},
        {QNetworkReply::ProtocolInvalidOperationError, false, HttpErrorKind::Protocol},
        {QNetworkReply::RemoteHostClosedError, true, HttpErrorKind::Interrupted, true},
        {QNetworkReply::RemoteHostClosedError, false, HttpErrorKind::Interrupted, true},
        {QNetworkReply::RemoteHostClosedError, false, HttpErrorKind::Socket},
        {QNetworkReply::UnknownNetworkError, false, HttpErrorKind::Interrupted, true},
        {QNetworkReply::ContentReSendError, false, HttpErrorKind::Interrupted, true},
        {QNetworkReply::OperationCanceledError, true, HttpErrorKind::Canceled},
        {QNetworkReply::ConnectionRefusedError, false, HttpErrorKind::Socket},
        {QNetworkReply::HostNotFoundError, false, HttpErrorKind::Socket},
        {QNetworkReply::TemporaryNetworkFailureError, false, HttpErrorKind::Socket},
        {QNetworkReply::ProxyConnectionRefusedError, false, HttpErrorKind::Socket},
        {QNetworkReply::ProxyNotFoundError, false, HttpErrorKind::Socket},
        {QNetworkReply::TimeoutError, false, HttpErrorKind::Timeout},
        {QNetworkReply::ProxyTimeoutError, false, HttpErrorKind::Timeout},
        {QNetworkReply::SslHandshakeFailedError, false, HttpErrorKind::Tls},
        {QNetworkReply::ProtocolFailure, false, HttpErrorKind::Protocol},
        {QNetworkReply::ProtocolUnknownError, false, HttpErrorKind::Protocol},
        {QNetworkReply::InsecureRedirectError, true, HttpErrorKind::Other},
        {QNetworkReply::TooManyRedirectsError, true, HttpErrorKind::Other},
        {QNetworkReply::UnknownProxyError, false, HttpErrorKind::Other},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "error " << row.error << (row.hasHttpStatus ? " with" : " without")
                                        << " a status" << (row.requestSent ? ", sent" : ""));
        EXPECT_EQ(text(networkErrorKind(row.error, row.hasHttpStatus, row.requestSent)), text(row.expected));
    }
}

}  // namespace
