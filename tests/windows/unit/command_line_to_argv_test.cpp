/*
 * Checks BuildCommandLine against the system's own parser: a program path and its arguments are
 * joined into one line, CommandLineToArgvW splits that line, and the parts must equal what went
 * in. One test runs through generated texts, the other through the kind of arguments an updater is
 * started with. The program path contains a space, so it has to survive quoting as well.
 */
#include "platform/command_line_quoting.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using marvu::BuildCommandLine;

namespace {

const std::wstring program = L"C:\\Program Files\\marvu\\updater.exe";

std::vector<std::wstring> splitBySystem(const std::wstring &commandLine)
{
    int count = 0;
    LPWSTR *split = ::CommandLineToArgvW(commandLine.c_str(), &count);
    // The strings lie inside the block the call returned, so they are copied before LocalFree
    // releases it.
    std::vector<std::wstring> arguments(split, split + count);
    ::LocalFree(split);
    return arguments;
}

// Every text of up to `length` characters over an alphabet of the characters the rules care about.
std::vector<std::wstring> allTexts(std::size_t length)
{
    // Eight characters, so a length of 4 gives 1 + 8 + 64 + 512 + 4096 = 4681 texts, the empty one
    // included.
    const std::wstring alphabet = L"a \t\\\"\n\v\u00e9";
    std::vector<std::wstring> texts{L""};
    std::vector<std::wstring> previous{L""};
    // Each round extends only the texts of the round before, so no text comes up twice.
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

TEST(CommandLineToArgvW, GivesBackEveryQuotedArgument)
{
    for (const std::wstring &text : allTexts(4)) {
        // Plain neighbours on both sides reveal a text that vanishes when empty or whose quotes
        // swallow the next argument.
        const std::vector<std::wstring> arguments{L"--zip", text, L"z"};
        std::vector<std::wstring> expected{program};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        ASSERT_EQ(splitBySystem(BuildCommandLine(program, arguments)), expected);
    }
}

TEST(CommandLineToArgvW, GivesBackTheInstallerCommandLine)
{
    // The folder ends in a backslash and needs quotes for its space, so that backslash must not
    // escape the closing quote; the empty last argument must still be counted.
    const std::vector<std::wstring> arguments{
        L"--pid",        L"4242",
        L"--zip",        L"C:\\Users\\a b\\AppData\\Local\\Temp\\updates\\marvu 1.0.8.zip",
        L"--target-dir", L"C:\\Program Files\\marvu\\",
        L"--sha256",     L"",
    };
    std::vector<std::wstring> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(splitBySystem(BuildCommandLine(program, arguments)), expected);
}
