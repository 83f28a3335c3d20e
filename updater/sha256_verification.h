#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace marvu {

class UpdaterLog;

// True when the file's SHA-256 equals `expected`, compared in lower case and without trimming. Logs the
// computed and the expected digest, or why the file could not be read.
bool VerifySha256(const UpdaterLog &log, const std::filesystem::path &file, std::string_view expected);

// Two lower-case hexadecimal digits per byte.
std::string ToLowerHex(const std::uint8_t *bytes, std::size_t count);

}  // namespace marvu
