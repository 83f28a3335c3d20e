/*
 * Checks how the command line becomes UpdaterOptions, how the process id is read from its text,
 * and how the options are summed up for the log. Parsing keeps the texts as given; only
 * processId() converts one of them. Missing options are not an error while parsing but show up in
 * hasRequiredOptions().
 */
#include "updater_options.h"

#include <gtest/gtest.h>

#include <climits>

using marvu::UpdaterOptions;

TEST(UpdaterOptions, ParsesTwoArgumentFormsOnly)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string pid, zip, targetDir, sha256;
        bool complete;
    };
    // Each option is looked up by itself: its first exact match counts, and the argument after it
    // is the value. So in "--zip --target-dir /t" the zip becomes "--target-dir", while the target
    // is still found as "/t". A last option without a value stays empty, an empty zip counts as
    // missing, and the pid is not required.
    const std::vector<Case> cases{
        {{"--pid", "42", "--zip", "/p.zip", "--target-dir", "/opt/marvu", "--sha256", "AB"},
         "42", "/p.zip", "/opt/marvu", "AB", true},
        {{"--sha256", "ab", "--target-dir", "/t", "--zip", "/z"}, "", "/z", "/t", "ab", true},
        {{"--pid=42", "--zip=/p.zip", "--target-dir=/t", "--sha256=ab"}, "", "", "", "", false},
        {{"--target-dir", "/t", "--sha256", "ab", "--zip"}, "", "", "/t", "ab", false},
        {{"--zip", "/first", "--zip", "/second", "--target-dir", "/t", "--sha256", "ab"},
         "", "/first", "/t", "ab", true},
        {{"--ZIP", "/z", "--target-dir", "/t", "--sha256", "ab"}, "", "", "/t", "ab", false},
        {{"--zip", "--target-dir", "/t", "--sha256", "ab"}, "", "--target-dir", "/t", "ab", true},
        {{"--zip", "", "--target-dir", "/t", "--sha256", "ab"}, "", "", "/t", "ab", false},
        {{}, "", "", "", "", false},
    };
    for (const Case &c : cases) {
        const UpdaterOptions options = UpdaterOptions::parse(c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(options.pid, c.pid);
        EXPECT_EQ(options.zip, c.zip);
        EXPECT_EQ(options.targetDir, c.targetDir);
        EXPECT_EQ(options.sha256, c.sha256);
        EXPECT_EQ(options.hasRequiredOptions(), c.complete);
    }
}

TEST(UpdaterOptions, ReadsThePidLikeStrtol)
{
    // Leading spaces and a sign are accepted and reading stops at the first other character, so "
    // +42x" gives 42. Text without a number gives 0, and values beyond 32 bits are held at the
    // nearest limit.
    const std::vector<std::pair<std::string, std::int32_t>> cases{
        {"1234", 1234}, {"  +42x", 42}, {"-7", -7}, {"abc", 0}, {"", 0}, {"0", 0}, {"12 34", 12},
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto &[text, id] : cases) {
        UpdaterOptions options;
        options.pid = text;
        EXPECT_EQ(options.processId(), id) << '"' << text << '"';
    }
}

TEST(UpdaterOptions, SummaryShowsTheTextsAsGiven)
{
    // The space is not quoted and "AB" keeps its capitals, so the log shows what was really passed
    // in.
    UpdaterOptions options = UpdaterOptions::parse({"--zip", "/tmp/a b.zip", "--target-dir", "/t", "--sha256", "AB"});
    EXPECT_EQ(options.summary(), "--pid= --zip=/tmp/a b.zip --target-dir=/t --sha256=AB");
    options.pid = "abc";
    EXPECT_EQ(options.summary(), "--pid=abc --zip=/tmp/a b.zip --target-dir=/t --sha256=AB");
}
