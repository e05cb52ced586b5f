// What the shells' completions offer, read from the command line neld itself
// builds: its commands and options with their help texts, which options each
// command takes, and which options exclude each other. What is taken and
// what is excluded is asked of neld's own parser and checks, one trial
// command line at a time, so the completions can never offer what neld
// refuses.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace completion {

enum class ValueKind {
    None,      // a flag
    Attached,  // an optional value, written --option=VALUE
    Word,      // a value, the next word or after '='
    File,      // a value that names a file
};

struct Option {
    std::string name;                // the long name if it has one, else the short one
    std::vector<std::string> names;  // every name, short ones first
    std::string description;
    ValueKind value = ValueKind::None;
    std::string valueName;           // as --help shows it: FILE, PATH, N
};

struct Command {
    std::string name;
    std::string description;
    std::vector<std::string> options;  // its own and the global ones it takes, by Option::name
    bool takesImage = false;           // reads a .neld image named after its options
    // For each option, the options it cannot go with, in this command.
    std::map<std::string, std::set<std::string>> excludes;
    // For an option taken only beside another (--stall, beside --all), those.
    std::map<std::string, std::set<std::string>> needs;
};

struct Model {
    std::map<std::string, Option> options;  // by Option::name
    std::string help;                       // the help option's name, everywhere
    std::string version;                    // the version's, before a command
    std::vector<std::string> globals;       // what may come before a command
    std::vector<Command> commands;
    // What a global option given before the command rules out there.
    std::map<std::string, std::set<std::string>> globalExcludes;
};

// The image files the commands read end in this.
inline constexpr const char* IMAGE_EXTENSION = "neld";

Model DescribeNeld();

// Each line of the shell script that completes neld as the model says.
std::string BashScript(const Model& model);
std::string ZshScript(const Model& model);
std::string FishScript(const Model& model);

}  // namespace completion
