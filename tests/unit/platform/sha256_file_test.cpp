/*
 * Checks that hashing a file on disk gives the known SHA-256 digest of its contents, whether the
 * file is empty, tiny or large. The returned bytes are turned into lowercase hex text, so a
 * mismatch prints readably. A second test fixes the error reported when the file does not exist.
 */
#include "update_test_files.h"

#include "platform/sha256_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string hex(const marvu::Sha256Digest &digest)
{
    std::string text;
    for (const std::uint8_t byte : digest) {
        // Room for two digits and the terminating null. The 02 in the format keeps a leading zero,
        // so byte 0x0a gives "0a" and the text stays 64 characters long.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

}  // namespace

TEST(Sha256OfFile, KnownDigests)
{
    QTemporaryDir folder;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // Many times the read buffer, ending inside a buffer.
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &[contents, digest] : cases) {
        const std::filesystem::path file = folder.filePath("file").toStdString();
        marvu::testing::WriteFile(file, contents);
        EXPECT_EQ(hex(marvu::Sha256OfFile(file)), digest) << contents.size();
    }
}

TEST(Sha256OfFile, MissingFileThrowsWithItsError)
{
    QTemporaryDir folder;
    try {
        marvu::Sha256OfFile(folder.filePath("missing.zip").toStdString());
        FAIL() << "no error";
    } catch (const std::system_error &error) {
        EXPECT_EQ(error.code().value(), ENOENT);
        EXPECT_NE(std::string(error.what()).find("open "), std::string::npos);
    }
}
