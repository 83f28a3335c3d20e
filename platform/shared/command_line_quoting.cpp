/*
 * Builds command lines that the usual Windows argument parsing splits back into the given
 * arguments. The templates hold the logic for wide and narrow text alike, and the exported
 * overloads only pick the character type. The program path has a rule of its own, because the
 * parser reads backslashes in the first word literally.
 */
#include "platform/command_line_quoting.h"

namespace marvu {
namespace {

template <typename Char>
std::basic_string<Char> quoteArgument(std::basic_string_view<Char> argument)
{
    constexpr Char specials[] = {Char(' '), Char('\t'), Char('\n'), Char('\v'), Char('"'), Char(0)};
    // An empty argument has to go on to be quoted, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(specials) == std::basic_string_view<Char>::npos)
        return std::basic_string<Char>(argument);

    std::basic_string<Char> quoted(1, Char('"'));
    // Length of the backslash run not yet written. Backslashes are literal unless the run meets a
    // quote, so writing waits for the character after it.
    std::size_t backslashes = 0;
    for (const Char c : argument) {
        if (c == Char('\\')) {
            ++backslashes;
            continue;
        }
        // Doubling keeps the run literal and the extra backslash escapes the quote: a\"b has a run
        // of one, so three backslashes go before its quote.
        if (c == Char('"'))
            quoted.append(2 * backslashes + 1, Char('\\'));
        else
            quoted.append(backslashes, Char('\\'));
        quoted.push_back(c);
        backslashes = 0;
    }
    // A run at the end stands before the closing quote, so it is doubled as well.
    quoted.append(2 * backslashes, Char('\\'));
    quoted.push_back(Char('"'));
    return quoted;
}

template <typename Char>
std::basic_string<Char> quoteProgramPath(std::basic_string_view<Char> path)
{
    std::basic_string<Char> quoted(1, Char('"'));
    for (const Char c : path) {
        if (c == Char('"'))
            quoted.push_back(Char('\\'));
        quoted.push_back(c);
    }
    quoted.push_back(Char('"'));
    return quoted;
}

template <typename Char>
std::basic_string<Char> buildCommandLine(std::basic_string_view<Char> program,
                                         const std::vector<std::basic_string<Char>> &arguments)
{
    std::basic_string<Char> line = quoteProgramPath(program);
    for (const std::basic_string<Char> &argument : arguments) {
        line.push_back(Char(' '));
        line += quoteArgument(std::basic_string_view<Char>(argument));
    }
    return line;
}

}  // namespace

std::wstring QuoteArgument(std::wstring_view argument)
{
    return quoteArgument(argument);
}

std::string QuoteArgument(std::string_view argument)
{
    return quoteArgument(argument);
}

std::wstring QuoteProgramPath(std::wstring_view path)
{
    return quoteProgramPath(path);
}

std::string QuoteProgramPath(std::string_view path)
{
    return quoteProgramPath(path);
}

std::wstring BuildCommandLine(std::wstring_view program, const std::vector<std::wstring> &arguments)
{
    return buildCommandLine(program, arguments);
}

std::string BuildCommandLine(std::string_view program, const std::vector<std::string> &arguments)
{
    return buildCommandLine(program, arguments);
}

}  // namespace marvu
