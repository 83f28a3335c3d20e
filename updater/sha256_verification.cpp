/*
 * Hashes a file, turns the digest into hexadecimal text and compares that with the expected text.
 * A runtime error thrown while hashing and a read error handed back both give false. The whole
 * strings are compared, so an expected digest that is cut short or padded with blanks does not
 * match.
 */
#include "sha256_verification.h"

#include "updater_log.h"

#include "platform/sha256_file.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace marvu {

bool VerifySha256(const UpdaterLog &log, const std::filesystem::path &file, std::string_view expected)
{
    Sha256Digest digest;
    std::error_code readError;
    try {
        // The order of the handlers matters: system_error derives from runtime_error, so it must
        // be caught first for its error code to reach the log.
        digest = Sha256OfFile(file, readError);
    } catch (const std::system_error &error) {
        log.WriteLogLine("VerifySha256: " + std::string(error.what()) + ", err="
                         + std::to_string(static_cast<unsigned>(error.code().value())));
        return false;
    } catch (const std::runtime_error &) {
        return false;
    }
    const std::string actual = ToLowerHex(digest.data(), digest.size());
    std::string lowered(expected);
    // Only A to Z change, whatever the locale: "AB12" becomes "ab12", the form ToLowerHex
    // produces.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // A read that failed part-way still shows what the bytes read so far hash to; it never verifies.
    if (readError)
        log.WriteLogLine("VerifySha256: read " + Utf8FromPath(file) + ": " + readError.message()
                         + ", err=" + std::to_string(static_cast<unsigned>(readError.value())));
    log.WriteLogLine("sha256 actual=" + actual + " expected=" + lowered);
    return !readError && actual == lowered;
}

std::string ToLowerHex(const std::uint8_t *bytes, std::size_t count)
{
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Two digits and the terminating null; a byte of 10 gives "0a".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace marvu
