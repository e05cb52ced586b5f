#include "host/processes.h"

namespace host {
namespace {

bool NeedsQuotes(const std::u16string& argument)
{
    return argument.empty() || argument.find_first_of(u" \t\n\v\"") != std::u16string::npos;
}

}  // namespace

std::u16string QuotedArgument(const std::u16string& argument)
{
    if (!NeedsQuotes(argument)) return argument;
    std::u16string quoted = u"\"";
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each is doubled, and
        // the quote itself escaped.
        if (c == u'"') backslashes = 2 * backslashes + 1;
        quoted.append(backslashes, u'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows them, so they are doubled too.
    quoted.append(2 * backslashes, u'\\');
    quoted += u'"';
    return quoted;
}

std::u16string QuotedCommandLine(const std::vector<std::u16string>& arguments)
{
    std::u16string line;
    for (const std::u16string& argument : arguments) {
        if (!line.empty()) line += u' ';
        line += QuotedArgument(argument);
    }
    return line;
}

}  // namespace host
