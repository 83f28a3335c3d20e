#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace marvu::fuzz {

// The fuzzer's bytes without a copy; they live for the call only.
inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as text, the way outside text reaches the readers (invalid UTF-8 replaced).
inline QString textOf(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Stops the run with a message naming the broken promise, so libFuzzer keeps the input.
[[noreturn]] void fail(const char *what);

}  // namespace marvu::fuzz
