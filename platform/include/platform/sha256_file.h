#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace marvu {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of a file's contents, streamed through one buffer of 65536 bytes so memory does not grow with
// the file. Throws std::system_error naming the failed operation ("open", "read").
Sha256Digest Sha256OfFile(const std::filesystem::path &file);

}  // namespace marvu
