// Every option of `neld` that takes a value, in one table: how it is
// declared, what its value must be, and how the words of a command line are
// read around it. Nothing else knows which options take a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cli {

struct ValueOption {
    const char* name;       // as typed: "--device"
    const char* valueText;  // as --help shows the value: "PATH"
    const char* needs;      // what a usage error says it needs: "a path (see `neld list`)"
    const char* help;       // "$VARIABLE" in it is written as the system's shell writes it
    bool valueOptional;     // --wait alone waits for ever
};

// The whole table.
std::vector<ValueOption> ValueOptions();

// The table's entry for `name`; null for an option that takes no value.
const ValueOption* FindValueOption(const std::string& name);

// Declares the table's option `name` on `command`, its value read into `value`.
CLI::Option* AddValueOption(CLI::App& command, const char* name, std::string& value);

// What an option whose value is optional holds when it was given alone.
inline constexpr char kGivenAlone[] = "\x01";

// The words of a command line as they are to be parsed: "--name=" gives
// `name` an empty value (where CLI11 would take the next word as it), and the
// system's help switch (`helpSwitch`, "/?" on Windows; none when null) is
// --help wherever it is no option's value and comes before "--".
std::vector<std::string> ParsedWords(const CLI::App& app, int argc, const char* const* argv, const char* helpSwitch);

// After parsing: the usage error for the first option of the table given an
// empty value or one that begins as an option does; empty when there is none.
std::string GivenValueProblem(const CLI::App& app);

// The usage error for `value` given to the option `name`, wherever it came
// from; empty when it is a value the option may take.
std::string ValueProblem(const std::string& name, const std::string& value);

// The message for an empty value of `name`, and for none at all.
std::string EmptyValueProblem(const std::string& name);
std::string MissingValueProblem(const std::string& name);

// Seconds written in decimal digits, with a fraction or not ("2", "0.5");
// nothing for any other text (hexadecimal, exponents, "inf", a sign).
std::optional<double> DecimalSeconds(const std::string& text);

// The usage error for what --wait was given, read as the parser took it
// (alone, or with its value); empty when it is decimal seconds.
std::string WaitValueProblem(const std::string& given);

// A count written in decimal digits, more than any count can reach taken as
// the most there is; nothing for any other text.
std::optional<std::uint64_t> DecimalCount(const std::string& text);

}  // namespace cli
