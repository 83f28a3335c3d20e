/*
 * Checks command line quoting by round trip: arguments are quoted, joined behind a quoted program
 * path and split again by the test splitter, which must return the same texts. A table of fixed
 * cases pins the exact quoted form, since a round trip alone would also accept needless quotes.
 * The narrow overload is compared with the wide one, and the program path has rules and a test of
 * its own.
 */
#include "windows_argument_splitter.h"

#include "platform/command_line_quoting.h"

#include <gtest/gtest.h>

using marvu::QuoteArgument;
using marvu::QuoteProgramPath;
using marvu::testing::SplitWindowsCommandLine;

namespace {

const std::wstring program = L"C:\\Program Files\\marvu\\updater.exe";

std::wstring commandLine(const std::vector<std::wstring> &arguments)
{
    std::wstring line = QuoteProgramPath(program);
    for (const std::wstring &argument : arguments)
        line += L" " + QuoteArgument(argument);
    return line;
}

// Every text of up to `length` characters over an alphabet of the characters the rules care about.
std::vector<std::wstring> allTexts(std::size_t length)
{
    const std::wstring alphabet = L"a \t\\\"\n\v\u00e9";
    std::vector<std::wstring> texts{L""};
    std::vector<std::wstring> previous{L""};
    // Each round appends every character to the texts of the round before, so length 4 gives 1 + 8
    // + 64 + 512 + 4096 = 4681 texts, the empty one included.
    for (std::size_t n = 1; n <= length; ++n) {
        std::vector<std::wstring> next;
        for (const std::wstring &prefix : previous) {
            for (const wchar_t c : alphabet)
                next.push_back(prefix + c);
        }
        texts.insert(texts.end(), next.begin(), next.end());
        previous = std::move(next);
    }
    return texts;
}

}  // namespace

TEST(QuoteArgument, FollowsTheQuotingRules)
{
    // Backslashes double only where a quote follows them: the one ending "a b\" meets the closing
    // quote and becomes two, and the one in a\"b becomes three, with the last escaping the quote.
    const std::vector<std::pair<std::wstring, std::wstring>> cases{
        {L"abc", L"abc"},
        {L"a\\b", L"a\\b"},
        {L"", L"\"\""},
        {L"a b", L"\"a b\""},
        {L"a b\\", L"\"a b\\\\\""},
        {L"a\"b", L"\"a\\\"b\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
        {L"C:\\Program Files\\x", L"\"C:\\Program Files\\x\""},
        {L"a\tb", L"\"a\tb\""},
        {L"a\nb", L"\"a\nb\""},
        {L"a\vb", L"\"a\vb\""},
    };
    for (const auto &[argument, quoted] : cases)
        EXPECT_EQ(QuoteArgument(argument), quoted) << std::string(argument.begin(), argument.end());
}

TEST(QuoteArgument, WindowsSplittingGivesEveryArgumentBack)
{
    for (const std::wstring &text : allTexts(4)) {
        // The text sits between two fixed arguments, so a quote left open or a lost empty argument
        // would swallow or shift z.
        const std::vector<std::wstring> arguments{L"--zip", text, L"z"};
        std::vector<std::wstring> expected{program};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        ASSERT_EQ(SplitWindowsCommandLine(commandLine(arguments)), expected);
    }
}

TEST(QuoteArgument, Utf8FormAgreesWithWideForm)
{
    for (const std::wstring &text : allTexts(3)) {
        // Copying wide characters to char one by one works for ASCII alone; the check after the
        // loop covers multi-byte UTF-8.
        if (text.find(L'\u00e9') != std::wstring::npos)
            continue;
        const std::string narrow(text.begin(), text.end());
        const std::wstring quoted = QuoteArgument(text);
        EXPECT_EQ(QuoteArgument(narrow), std::string(quoted.begin(), quoted.end()));
    }
    EXPECT_EQ(QuoteArgument(std::string("/tmp/\xE6\x9B\xB4\xE6\x96\xB0 x")), "\"/tmp/\xE6\x9B\xB4\xE6\x96\xB0 x\"");
}

TEST(QuoteProgramPath, AlwaysQuotesAndEscapesOnlyQuotes)
{
    EXPECT_EQ(QuoteProgramPath(L"C:\\marvu\\updater.exe"), L"\"C:\\marvu\\updater.exe\"");
    // The last backslash stays single before the closing quote, where QuoteArgument would double
    // it.
    EXPECT_EQ(QuoteProgramPath(L"C:\\dir\\"), L"\"C:\\dir\\\"");
    EXPECT_EQ(QuoteProgramPath(L"a\"b"), L"\"a\\\"b\"");
    EXPECT_EQ(QuoteProgramPath(std::string("/usr/bin/bsdtar")), "\"/usr/bin/bsdtar\"");
    EXPECT_EQ(SplitWindowsCommandLine(QuoteProgramPath(program) + L" x"), (std::vector<std::wstring>{program, L"x"}));
}
