/*
 * Compresses a whole buffer in a single zlib call and returns the output trimmed to the bytes
 * written.
 */
#include "services/gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace marvu {
namespace {

constexpr int GzipWindowBits = 15 + 16;  // 16 asks zlib for the gzip header and trailer
constexpr int DefaultMemoryLevel = 8;

}  // namespace

QByteArray gzipCompress(QByteArrayView bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, DefaultMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2 failed");
    // deflateBound gives the worst-case size for this stream, so one deflate call with Z_FINISH
    // has room to end it.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    // The stream is released before the result is checked, so the throw below does not leak zlib's
    // state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip: deflate did not finish");
    output.truncate(qsizetype(written));
    return output;
}

}  // namespace marvu
