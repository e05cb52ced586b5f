// Texts of the command line's own: the exit statuses for --help, and what a
// command line that cannot be read is told, in neld's words rather than the
// parser's.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace cli {

std::string ExitStatusText();

// "unknown command 'X'; ..." when no command was read and the first word left
// over that is no option names none; empty otherwise.
std::string UnknownCommand(const CLI::App& app);

// Why the words the parser refused with `error` are no command line, where
// they name a command; `words` are those it was given.
std::string UsageProblem(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& words);

}  // namespace cli
