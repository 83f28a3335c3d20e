#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

namespace marvu {

// Header fields in the order they are sent or were received.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The value of the first field of that name, compared without regard to case; empty when absent.
inline QByteArray headerValue(const HttpHeaders &headers, QByteArrayView name)
{
    for (const auto &[fieldName, value] : headers) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

}  // namespace marvu
