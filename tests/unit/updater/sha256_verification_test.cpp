/*
 * Checks the comparison of a file's SHA-256 with an expected text, and the hex conversion behind
 * it. The tests write a file or folder, call VerifySha256 and compare both its answer and the log.
 * A mismatch logs the two digests, and a failing open or read logs the system's reason.
 */
#include "sha256_verification.h"

#include "logged_test.h"

namespace {

// The SHA-256 of the three bytes "abc", which the first test writes to its file.
const std::string abcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::string upper(std::string text)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class VerifySha256 : public marvu::testing::LoggedTest {};

}  // namespace

TEST_F(VerifySha256, ComparesInLowerCaseWithoutTrimming)
{
    marvu::testing::WriteFile(path("payload.zip"), "abc");
    // Letter case is ignored, but a space before or after the digest is enough to fail, and so is
    // a matching beginning of 62 characters.
    const std::vector<std::pair<std::string, bool>> cases{
        {abcDigest, true},
        {upper(abcDigest), true},
        {abcDigest + " ", false},
        {" " + abcDigest, false},
        {abcDigest.substr(0, 62), false},
        {std::string(64, '0'), false},
    };
    std::vector<std::string> expectedLog;
    for (const auto &[expected, matches] : cases) {
        EXPECT_EQ(marvu::VerifySha256(log, path("payload.zip"), expected), matches) << expected;
        std::string lowered = expected;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        // The log shows the expected text in lower case with its spaces kept, which makes a stray
        // space visible there.
        expectedLog.push_back("sha256 actual=" + abcDigest + " expected=" + lowered);
    }
    EXPECT_EQ(messages(), expectedLog);
}

TEST_F(VerifySha256, UnreadableFileFailsWithItsReason)
{
    EXPECT_FALSE(marvu::VerifySha256(log, path("missing.zip"), abcDigest));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "VerifySha256: open " + path("missing.zip").string() + ": No such file or directory, err=2");
}

TEST_F(VerifySha256, AReadFailingPartWayStillLogsTheDigestOfWhatWasReadAndFails)
{
    // A folder opens for reading, and its first read fails.
    const std::string emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    std::filesystem::create_directory(path("folder.zip"));
    // The expected digest is that of no bytes, exactly what was read before the error. The digests
    // are therefore equal, and only the read error makes the result false.
    EXPECT_FALSE(marvu::VerifySha256(log, path("folder.zip"), emptyDigest));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "VerifySha256: read " + path("folder.zip").string() + ": Is a directory, err=21",
                              "sha256 actual=" + emptyDigest + " expected=" + emptyDigest,
                          }));
}

TEST(ToLowerHex, TwoDigitsPerByte)
{
    // The values below 0x10 show that the leading zero is kept: 0x0f gives "0f", not "f".
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(marvu::ToLowerHex(bytes, 4), "000fa0ff");
    EXPECT_EQ(marvu::ToLowerHex(bytes, 0), "");
}
