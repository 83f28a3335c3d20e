/*
 * Pins how the updater's JSON verdict text becomes an UpdaterResult and how that result is worded
 * for people. Text that is no verdict as a whole must give no value, while one unusable member
 * inside a verdict only costs that member.
 */
#include "models/updater_result.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;

namespace {

TEST(UpdaterResultTest, OnlyAnObjectWithABooleanOkIsAVerdict)
{
    for (const char *text : {"", "  \n", "not json", "[]", "true", R"({"ok":"true"})", R"({"stage":"done"})",
                             R"({"ok":1})", R"({"ok":null})"}) {
        EXPECT_FALSE(parseUpdaterResult(QString::fromUtf8(text))) << text;
    }
}

TEST(UpdaterResultTest, MembersOfAnotherTypeTakeTheirDefaults)
{
    struct Case {
        const char *text;
        UpdaterResult expected;
    };
    // A number with a fraction, 1.5, becomes 0 and is not cut to 1, and the string "16" is not
    // converted to a number. Unknown members such as "extra" are ignored.
    for (const Case &c : {
             Case{R"({"ok":false,"stage":"mirror","exitCode":16,"ts":"2026-01-01T00:00:00Z","extra":1})",
                  {false, "mirror", 16, "2026-01-01T00:00:00Z"}},
             Case{R"({"ok":true})", {true, "", 0, ""}},
             Case{R"({"ok":false,"stage":3,"exitCode":"16","ts":null})", {false, "", 0, ""}},
             Case{R"({"ok":false,"exitCode":1.5})", {false, "", 0, ""}},
         }) {
        EXPECT_EQ(parseUpdaterResult(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(UpdaterResultTest, SummaryNamesTheFailedStageAndExitCode)
{
    EXPECT_EQ(UpdaterResult({true, "done", 0, "t"}).summary(), "update ok");
    const UpdaterResult failed{false, "mirror", 16, "2026-01-01T00:00:00Z"};
    // The stage is shown in quotes, and the time stamp appears only in toString().
    EXPECT_EQ(failed.summary(), R"(update failed at "mirror" (exit 16))");
    EXPECT_EQ(failed.toString(), R"(UpdaterResult(update failed at "mirror" (exit 16), ts=2026-01-01T00:00:00Z))");
}

}  // namespace
