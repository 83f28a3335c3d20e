/*
 * Hashes small files through the SHA-256 function and compares the hex text with known digests,
 * then checks the error for a file that does not exist.
 */
#include "windows_test_folder.h"
#include "update_test_files.h"

#include "platform/sha256_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string hex(const marvu::Sha256Digest &digest)
{
    std::string text;
    for (const std::uint8_t byte : digest) {
        // Two digits and the terminating null; the zero padding turns 0x0a into "0a", so the text
        // keeps 64 characters.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

}  // namespace

TEST(Sha256OfFileOverBCrypt, MatchesKnownDigests)
{
    const marvu::testing::WindowsTestFolder folder;
    // The long case takes three full buffers of 65536 bytes and a last part of 3392, which shows
    // that the digest carries on across reads.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // Crosses the 65536-byte read buffer.
        {std::string(200000, 'a'), "2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be"},
    };
    for (const auto &[contents, digest] : cases) {
        const std::filesystem::path file = folder.path() / "file";
        marvu::testing::WriteFile(file, contents);
        EXPECT_EQ(hex(marvu::Sha256OfFile(file)), digest) << contents.size();
    }
}

TEST(Sha256OfFileOverBCrypt, MissingFileNamesTheOpen)
{
    const marvu::testing::WindowsTestFolder folder;
    try {
        marvu::Sha256OfFile(folder.path() / "missing");
        FAIL() << "hashed a missing file";
    } catch (const std::system_error &error) {
        EXPECT_EQ(error.code().value(), 2);  // ERROR_FILE_NOT_FOUND
        // The message has to name the step that failed, not just the code.
        EXPECT_TRUE(std::string(error.what()).starts_with("open ")) << error.what();
    }
}
