// Arguments are bytes, and pass as they are; so does the output.
#include "host/console.h"

namespace host {

CommandLine::CommandLine(int argc, char** argv) : arguments_(argv, argv + argc)
{
    for (const std::string& argument : arguments_) pointers_.push_back(argument.c_str());
}

// "/?" is a file name here.
const char* SystemHelpSwitch() { return nullptr; }

}  // namespace host
