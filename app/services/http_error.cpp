/*
 * Gives each failure kind a fixed lower-case text and builds the exception that carries the kind
 * beside its message.
 */
#include "services/http_error.h"

namespace marvu {

QString httpErrorKindName(HttpErrorKind kind)
{
    // Without a default label the compiler can warn when a new kind has no case. Other leaves the
    // switch and ends at the last return.
    switch (kind) {
    case HttpErrorKind::Socket:
        return QStringLiteral("socket");
    case HttpErrorKind::Interrupted:
        return QStringLiteral("interrupted");
    case HttpErrorKind::Timeout:
        return QStringLiteral("time-out");
    case HttpErrorKind::Canceled:
        return QStringLiteral("canceled");
    case HttpErrorKind::Protocol:
        return QStringLiteral("protocol");
    case HttpErrorKind::Tls:
        return QStringLiteral("tls");
    case HttpErrorKind::TooLarge:
        return QStringLiteral("too large");
    case HttpErrorKind::Other:
        break;
    }
    return QStringLiteral("other");
}

HttpError::HttpError(HttpErrorKind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{
}

}  // namespace marvu
