// Texts of the command line's own: the exit statuses for --help, and the
// answer to a command it does not know.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

std::string ExitStatusText();

// The message for an option that needs a value but is followed by another
// option ("--device --simulate"); empty when there is none.
std::string OptionTakenAsValue(int argc, const char* const* argv);

// "neld: unknown command 'X'; ..." when the first word that is no option nor
// an option's value names no command; empty otherwise.
std::string UnknownCommand(const CLI::App& app, int argc, const char* const* argv);

// The words with the system's own help switch (`helpSwitch`, "/?" on
// Windows; none when null) as --help, wherever it is no option's value.
std::vector<const char*> WithHelpSwitchAsHelp(int argc, const char* const* argv, const char* helpSwitch);

}  // namespace cli
