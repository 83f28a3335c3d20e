#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace marvu {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of a file's contents, streamed through one buffer of 65536 bytes so memory does not grow with
// the file. Throws std::system_error naming the failed operation ("open", "read").
Sha256Digest Sha256OfFile(const std::filesystem::path &file);

// The same, except that a read failing part-way ends the reading instead of throwing: the digest then
// covers the bytes read so far and `readError` holds the failure (it is cleared otherwise). Still throws
// when the file cannot be opened.
Sha256Digest Sha256OfFile(const std::filesystem::path &file, std::error_code &readError);

}  // namespace marvu
