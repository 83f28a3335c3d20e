/*
 * Fixes the layout of an updater log line: time stamp, space, message and one line feed, with
 * invalid UTF-8 replaced. The formatting tests pass a fixed time and compare exact text. The
 * append test can only match a pattern, because its stamps come from the clock.
 */
#include "update_test_files.h"

#include "platform/updater_log_line.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>

namespace {

// std::tm counts years from 1900 and months from 0, so 2025, 1, 31 is stored as 125, 0, 31.
std::tm localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

}  // namespace

TEST(UpdaterLogLine, StampMessageAndLineFeed)
{
    EXPECT_EQ(marvu::FormatUpdaterLogLine(localTime(2025, 1, 31, 7, 5, 9), "updater started"),
              "2025-01-31 07:05:09 updater started\n");
    EXPECT_EQ(marvu::FormatUpdaterLogLine(localTime(2025, 12, 1, 23, 59, 0), "two\nlines"),
              "2025-12-01 23:59:00 two\nlines\n");
}

TEST(UpdaterLogLine, KeepsUtf8AndReplacesWhatIsNot)
{
    const std::tm time = localTime(2025, 1, 1, 0, 0, 0);
    const std::string chinese = "/opt/\xE6\x9B\xB4\xE6\x96\xB0/marvu";
    const std::string replacement = "\xEF\xBF\xBD";
    // The stamp takes 19 characters and the space one more, so substr(20) leaves just the message
    // and its line feed.
    EXPECT_EQ(marvu::FormatUpdaterLogLine(time, chinese).substr(20), chinese + "\n");
    // The literal is split after \xFF because a hex escape swallows every hex digit that follows,
    // and b is one.
    EXPECT_EQ(marvu::FormatUpdaterLogLine(time, "a\xFF" "b").substr(20), "a" + replacement + "b\n");
    // An encoded surrogate and a cut-off sequence.
    EXPECT_EQ(marvu::FormatUpdaterLogLine(time, "\xED\xA0\x80").substr(20), replacement + replacement + replacement + "\n");
    // Each invalid byte gets a replacement of its own, so the two bytes left of a three-byte
    // sequence give two.
    EXPECT_EQ(marvu::FormatUpdaterLogLine(time, "x\xE6\x9B").substr(20), "x" + replacement + replacement + "\n");
}

TEST(UpdaterLogLine, AppendsWholeLinesWithTheCurrentTime)
{
    QTemporaryDir folder;
    const std::filesystem::path log = folder.filePath("updater.log").toStdString();
    // The result tests false on success and true on failure, as the missing folder below shows.
    EXPECT_FALSE(marvu::AppendUpdaterLogLine(log, "first"));
    EXPECT_FALSE(marvu::AppendUpdaterLogLine(log, "second"));

    const std::string contents = marvu::testing::ReadFile(log);
    EXPECT_TRUE(std::regex_match(contents, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d first\n)"
                                                      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d second\n)")))
        << contents;
    EXPECT_TRUE(marvu::AppendUpdaterLogLine(folder.filePath("missing/updater.log").toStdString(), "lost"));
}
