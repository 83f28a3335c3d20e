/*
 * Checks the updater's result record from its pieces up to the file on disk: string escaping, the
 * one-line JSON built around it, the UTC time stamp, and last the writer that puts them together.
 * The first three compare exact text for fixed input. The writer takes no time from its caller, so
 * its test matches the stamp by pattern.
 */
#include "verdict_file.h"

#include "update_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <regex>

using marvu::BuildResultJson;
using marvu::JsonEscape;

TEST(JsonEscape, EscapesControlBytesQuotesAndBackslashesOnly)
{
    // The row of control bytes passes its length, 3, because its first byte is NUL and a plain
    // literal would read as empty. Bytes from 0x7f up stay raw, so UTF-8 text passes unchanged.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"verify_staging", "verify_staging"},
        {"\t\n\r", "\\t\\n\\r"},
        {"a\"b\\c", "a\\\"b\\\\c"},
        {std::string("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"\x7f\xc3\xa9 ", "\x7f\xc3\xa9 "},
    };
    for (const auto &[input, escaped] : cases)
        EXPECT_EQ(JsonEscape(input), escaped);
}

TEST(BuildResultJson, MembersInOrderWithoutBlanks)
{
    EXPECT_EQ(BuildResultJson(true, "done", 0, "2025-01-31T12:00:00Z"),
              R"({"ok":true,"stage":"done","exitCode":0,"ts":"2025-01-31T12:00:00Z"})");
    EXPECT_EQ(BuildResultJson(false, "mirror", -1, "t"), R"({"ok":false,"stage":"mirror","exitCode":-1,"ts":"t"})");
    EXPECT_EQ(BuildResultJson(false, "relaunch", INT32_MIN, "t"),
              R"({"ok":false,"stage":"relaunch","exitCode":-2147483648,"ts":"t"})");
    EXPECT_EQ(BuildResultJson(false, "a\"b", 23, "t"), R"({"ok":false,"stage":"a\"b","exitCode":23,"ts":"t"})");
}

TEST(UtcTimeStamp, FormatsUtc)
{
    using namespace std::chrono;
    const sys_days day = year{2025} / January / 31;
    // The 900 ms are cut, not rounded: 9.9 seconds gives 09, not 10.
    EXPECT_EQ(marvu::UtcTimeStamp(day + 7h + 5min + 9s + 900ms), "2025-01-31T07:05:09Z");
}

TEST(VerdictFile, WritesNothingUntilItsPathIsSetThenReplacesTheVerdict)
{
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("last-result.json").toStdString();
    marvu::VerdictFile verdict;
    verdict.WriteLastResult(true, marvu::UpdaterStage::Done, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path().toStdString()));

    verdict.setPath(file);
    verdict.WriteLastResult(true, marvu::UpdaterStage::Done, 0);
    verdict.WriteLastResult(false, marvu::UpdaterStage::Relaunch, 13);
    // regex_match must cover the whole text, so anything left over from the first verdict would
    // fail.
    const std::string json = marvu::testing::ReadFile(file);
    EXPECT_TRUE(std::regex_match(
        json, std::regex(R"(\{"ok":false,"stage":"relaunch","exitCode":13,"ts":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\})")))
        << json;
}
