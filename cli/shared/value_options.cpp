/*
 * One static table drives both the declaring of value options and the checks on what they were
 * given. The order of calls matters: AddValueOption declares options on the CLI11 app, ParsedWords
 * rewrites argv by what is declared there, and once CLI11 has parsed those words GivenValueProblem
 * passes the stored results through ValueProblem. DecimalSeconds and DecimalCount stand apart from
 * the table: they turn a value's text into a number and refuse all but digits and, for seconds,
 * one point.
 */
#include "cli/shared/value_options.h"

#include "cli/shared/quoted.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace cli {
namespace {

// GivenValueProblem walks the entries in this order, so moving one can change which of two errors
// is reported.
constexpr ValueOption kValueOptions[] = {
    {"--trace", "FILE", "a file name", "write every feature report exchanged to FILE", false},
    {"--device", "PATH", "a path (see `neld list`)",
     "use only the interface with this path or node (as `neld list` prints them); default $NELD_DEVICE", false},
    {"--port", "PORT", "a USB port (see `neld list`)",
     "use only the NELD device on this USB port (as `neld list` shows it); default $NELD_PORT", false},
    {"--id", "HEX", "the 24 hex digits `neld id` prints",
     "use only the NELD device with this identifier (24 hex digits); default $NELD_ID", false},
    {"--wait", "[=SECONDS]", "a number of seconds",
     "id, update: wait for a matching device that is not busy, SECONDS at most (decimal; without, for ever)", true},
    {"--history", "FILE", "a file name", "append update records to FILE instead of the default", false},
    {"-n", "N", "a number of entries", "how many entries (default 10)", false},
    {"--count", "N", "a number of devices from 1", "stop once N devices have a result", false},
    {"--stall", "SECONDS", "a number of seconds", "update --all, station: end a worker that shows no progress for SECONDS",
     false},
    {"--retries", "N", "a number of attempts", "start a failed update again up to N times while the device stays", false},
    {"--listen", "HOST:PORT", "an address as HOST:PORT",
     "serve the HTTP API, its events, metrics and page on HOST:PORT (0: a free port)", false},
    {"--token-file", "FILE", "a file name", "the token that stop, pause and resume need (Authorization: Bearer)",
     false},
    {"--sha256", "HEX", "the 64 hex digits of an image's SHA-256", "refuse to start unless the image has this SHA-256",
     false},
};

constexpr const char* kEndOfOptions = "--";
constexpr const char* kHelpOption = "--help";
constexpr char kDecimalPoint = '.';
constexpr int kDecimal = 10;

// The cast keeps a byte above 127 from reaching std::isdigit as a negative number, for which its
// behaviour is undefined.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "$NAME" as the system's shell writes a variable: "%NAME%" on Windows.
std::string ShownHelp(const char* help)
{
    std::string text = help;
#if defined(_WIN32)
    // "default $NELD_PORT" becomes "default %NELD_PORT%". A name runs over capitals and
    // underscores, and the replacement holds no "$", so the search from the same place moves on to
    // the next variable.
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at)) {
        std::size_t end = at + 1;
        while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        text.replace(at, end - at, "%" + text.substr(at + 1, end - at - 1) + "%");
    }
#endif
    return text;
}

// Every option that takes a value on `app` or its commands, by its table entry.
const ValueOption* DeclaredValueOption(const CLI::App& app, const std::string& word)
{
    const ValueOption* known = FindValueOption(word);
    if (known == nullptr) return nullptr;
    if (app.get_option_no_throw(word) != nullptr) return known;
    // With a filter CLI11 lists the direct commands it accepts, here every one; without a filter
    // it would list only those already parsed, and this runs before parsing.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        if (command->get_option_no_throw(word) != nullptr) return known;
    return nullptr;
}

}  // namespace

std::vector<ValueOption> ValueOptions() { return {std::begin(kValueOptions), std::end(kValueOptions)}; }

// The name must match whole, dashes included. The pointer leads into the static table, so it stays
// valid and nobody frees it.
const ValueOption* FindValueOption(const std::string& name)
{
    for (const ValueOption& option : kValueOptions)
        if (name == option.name) return &option;
    return nullptr;
}

CLI::Option* AddValueOption(CLI::App& command, const char* name, std::string& value)
{
    // `name` must be in the table, as the entry is used without a null check. CLI11 keeps a
    // reference to `value`, which therefore has to outlive the parsing.
    const ValueOption& option = *FindValueOption(name);
    CLI::Option* added = command.add_option(option.name, value, ShownHelp(option.help))->option_text(option.valueText);
    // CLI11 gives an empty text for both "--wait" and "--wait=": the one is
    // told apart from the other by what it holds alone.
    if (option.valueOptional) added->expected(0, 1)->default_str(kGivenAlone);
    return added;
}

std::vector<std::string> ParsedWords(const CLI::App& app, int argc, const char* const* argv, const char* helpSwitch)
{
    std::vector<std::string> words;
    if (argc > 0) words.emplace_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // From "--" on the words are file names, so they are copied untouched: a "/?" or "--wait="
        // among them keeps its spelling.
        if (word == kEndOfOptions) {
            words.insert(words.end(), argv + i, argv + argc);
            break;
        }
        const std::size_t equals = word.find('=');
        // Without "=" `equals` is npos and substr yields the whole word, so "--port" and
        // "--port=1-2" both look up "--port".
        const ValueOption* option = DeclaredValueOption(app, word.substr(0, equals));
        // "--port=" becomes the two words "--port" and "", which ValueProblem later refuses. An
        // empty word also makes both sides equal (npos), but it has no table entry, so the null
        // test keeps it out.
        if (option != nullptr && equals == word.size() - 1) {
            words.insert(words.end(), {word.substr(0, equals), ""});
            continue;
        }
        words.push_back(helpSwitch != nullptr && word == helpSwitch ? kHelpOption : word);
        // Nothing more to take when the word is no value option, carries its value after "=", or
        // is the last one; in that last case the parser is left to find the value missing.
        if (option == nullptr || equals != std::string::npos || i + 1 == argc) continue;
        const std::string next = argv[i + 1];
        // CLI11 lets an option whose value is optional swallow the "--" after
        // it; a second one keeps the words after it file names.
        if (option->valueOptional && next == kEndOfOptions) words.push_back(kEndOfOptions);
        // The next word is the value, whatever it holds.
        if (!option->valueOptional) words.push_back(argv[++i]);
    }
    return words;
}

std::string EmptyValueProblem(const std::string& name)
{
    // --wait gives "--wait= needs a number of seconds; --wait alone waits for ever". That ending
    // is fixed text, so another option with an optional value would be described the same way.
    const ValueOption* option = FindValueOption(name);
    if (option != nullptr && option->valueOptional)
        return name + "= needs " + option->needs + "; " + name + " alone waits for ever";
    return name + " needs " + (option != nullptr ? option->needs : "a value") + "; an empty one is refused";
}

std::string MissingValueProblem(const std::string& name)
{
    const ValueOption* option = FindValueOption(name);
    return name + " needs " + (option != nullptr ? option->needs : "a value");
}

std::string ValueProblem(const std::string& name, const std::string& value)
{
    if (value.empty()) return EmptyValueProblem(name);
    // ParsedWords hands over the next word whatever it is, so in "--trace --json" the option
    // --json arrives as the file name; this test catches it. A negative number is refused by it
    // too.
    if (value.front() != '-') return {};
    return MissingValueProblem(name) + ", not the option " + Quoted(value);
}

std::string GivenValueProblem(const CLI::App& app)
{
    std::vector<const CLI::App*> commands = {&app};
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        commands.push_back(command);
    // Table order decides first, then the app before its commands; the order typed plays no part.
    // Before parsing the results are empty, and no problem would be found.
    for (const ValueOption& known : kValueOptions) {
        for (const CLI::App* command : commands) {
            const CLI::Option* option = command->get_option_no_throw(known.name);
            if (option == nullptr) continue;
            for (const std::string& value : option->results())
                if (const std::string problem = ValueProblem(known.name, value); !problem.empty()) return problem;
        }
    }
    return {};
}

std::optional<double> DecimalSeconds(const std::string& text)
{
    const std::size_t point = text.find(kDecimalPoint);
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto digits = [](const std::string& part) {
        for (const char c : part)
            if (!IsDigit(c)) return false;
        return true;
    };
    // `digits` accepts an empty part, so each side needs its own test for emptiness: ".5" fails
    // here and "5." on the next line. "1.2.3" fails because its fraction, "2.3", holds a point.
    if (whole.empty() || !digits(whole) || !digits(fraction)) return std::nullopt;
    if (point != std::string::npos && fraction.empty()) return std::nullopt;
    // Digits alone are never out of a double's range but by being too many;
    // a wait that long is one without end.
    return std::strtod(text.c_str(), nullptr);
}

std::string WaitValueProblem(const std::string& given)
{
    // The optional is tested for holding a number, not for the number itself, so "0" is accepted.
    if (given == kGivenAlone || DecimalSeconds(given)) return {};
    return "--wait takes decimal seconds, such as 5 or 0.5, not " + Quoted(given);
}

std::optional<std::uint64_t> DecimalCount(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (!IsDigit(c)) return std::nullopt;
    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise turn a small count into the greatest.
    errno = 0;
    const unsigned long long count = std::strtoull(text.c_str(), nullptr, kDecimal);
    // Twenty nines overflow and give UINT64_MAX. The comparison matters only where unsigned long
    // long is wider than 64 bits.
    if (errno == ERANGE || count > UINT64_MAX) return UINT64_MAX;
    return static_cast<std::uint64_t>(count);
}

}  // namespace cli
