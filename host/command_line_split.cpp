#include "host/command_line_split.h"

namespace host {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program's name: up to the closing quote when it begins with one (no
// escapes: a Windows path holds no quote), else up to the first blank.
std::u16string ProgramName(const std::u16string& line, std::size_t& at)
{
    std::u16string name;
    if (at < line.size() && line[at] == u'"') {
        for (++at; at < line.size() && line[at] != u'"'; ++at) name += line[at];
        if (at < line.size()) ++at;
        return name;
    }
    for (; at < line.size() && !IsBlank(line[at]); ++at) name += line[at];
    return name;
}

// One later argument, from `at` (not a blank) to the blank that ends it.
std::u16string Argument(const std::u16string& line, std::size_t& at)
{
    std::u16string argument;
    // 0 outside quotes, 1 inside; a run of quotes counts on, and each third
    // of a run stands for a quote of the text.
    unsigned quotes = 0;
    std::size_t backslashes = 0;
    while (at < line.size() && (quotes != 0 || !IsBlank(line[at]))) {
        const char16_t c = line[at];
        if (c == u'\\') {
            ++backslashes;
            argument += c;
            ++at;
            continue;
        }
        if (c != u'"') {
            backslashes = 0;
            argument += c;
            ++at;
            continue;
        }
        // Backslashes before a quote are halved; an odd one left makes it text.
        argument.resize(argument.size() - (backslashes + 1) / 2);
        const bool escaped = backslashes % 2 == 1;
        backslashes = 0;
        ++at;
        if (escaped) {
            argument += u'"';
            continue;
        }
        ++quotes;
        for (; at < line.size() && line[at] == u'"'; ++at) {
            if (++quotes == 3) {
                argument += u'"';
                quotes = 0;
            }
        }
        if (quotes == 2) quotes = 0;
    }
    return argument;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(const std::u16string& line)
{
    std::vector<std::u16string> arguments;
    if (line.empty()) return arguments;
    std::size_t at = 0;
    arguments.push_back(ProgramName(line, at));
    for (;;) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) return arguments;
        arguments.push_back(Argument(line, at));
    }
}

}  // namespace host
