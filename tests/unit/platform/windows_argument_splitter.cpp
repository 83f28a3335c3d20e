/*
 * Splits the line in one pass with a single index shared by both stages: first the program name,
 * then the later arguments, which follow other quoting rules.
 */
#include "windows_argument_splitter.h"

namespace marvu::testing {
namespace {

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> SplitWindowsCommandLine(std::wstring_view line)
{
    std::vector<std::wstring> arguments;
    std::size_t i = 0;

    std::wstring program;
    bool quoted = false;
    for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
        if (line[i] == L'"')
            quoted = !quoted;
        else
            program += line[i];
    }
    // Added even when empty, so an empty line still gives one argument.
    arguments.push_back(program);

    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::wstring argument;
        bool inQuotes = false;
        // A quote that is never closed makes the argument run to the end of the line, blanks
        // included.
        while (i < line.size() && (inQuotes || !isBlank(line[i]))) {
            if (line[i] == L'\\') {
                std::size_t run = 0;
                for (; i < line.size() && line[i] == L'\\'; ++i)
                    ++run;
                if (i < line.size() && line[i] == L'"') {
                    argument.append(run / 2, L'\\');
                    // Three backslashes and a quote give one backslash and a literal quote,
                    // consumed here. After an even run the quote stays at i, and the next pass
                    // lets it open or close quoting.
                    if (run % 2 == 1) {
                        argument += L'"';
                        ++i;
                    }
                } else {
                    argument.append(run, L'\\');
                }
            } else if (line[i] == L'"') {
                // Outside quotes, "" opens and closes at once and yields an empty argument.
                if (inQuotes && i + 1 < line.size() && line[i + 1] == L'"') {
                    argument += L'"';
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace marvu::testing
