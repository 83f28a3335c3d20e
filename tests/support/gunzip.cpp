/*
 * Inflates one in-memory gzip stream in 16 KiB steps, collecting the output until zlib reports the
 * stream's end or an error.
 */
#include "support/gunzip.h"

#include <zlib.h>

#include <stdexcept>

namespace marvu::test {

QByteArray gunzip(const QByteArray &compressed)
{
    z_stream stream{};
    // 16 + window: gzip only, so zlib-format bytes are refused.
    if (inflateInit2(&stream, 16 + 15) != Z_OK)
        throw std::runtime_error("inflateInit2 failed");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    QByteArray output;
    char buffer[16384];
    int result = Z_OK;
    // Truncated or empty input ends the loop too: with no bytes left to read, inflate returns
    // Z_BUF_ERROR, which the check below turns into the exception.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        output.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("not gzip");
    return output;
}

}  // namespace marvu::test
