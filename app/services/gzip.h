#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace marvu {

// The bytes in gzip format (RFC 1952) at zlib's default level; qCompress writes the zlib format with
// a length prefix instead, which gzip readers refuse. Throws std::runtime_error when zlib fails.
QByteArray gzipCompress(QByteArrayView bytes);

}  // namespace marvu
