// The grammar of the command line: every option that takes a value refuses
// an empty one and one that is an option, and after "--" is a file name; the
// parser's own refusals are told in neld's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli/shared/value_options.h"
#include "neld_fixture.h"

namespace {

namespace fs = std::filesystem;

// Wraps each value option in a command line that is otherwise complete, so that a refusal can be
// put down to the option's value alone.
class OptionGrammarTest : public test::NeldTest {
protected:
    // Where each option of the table is written: the words before it and
    // those after it that make a whole command line.
    struct Place {
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::vector<std::string> command;  // the words "--" follows
        // 66 where the command takes a file, since the word then names an image that does not
        // exist; 64 for history, which takes no file and so finds one word too many.
        int afterDashes;                   // the exit once the option is a word after "--"
    };

    // Keyed by the option's name as cli::ValueOptions() spells it. An option added to that list
    // needs an entry here too, or the test that walks the list stops at it.
    std::map<std::string, Place> Places() const
    {
        // Shared by the options written ahead of the command. --history has an entry of its own
        // because its line must not also say --no-history.
        const Place global{{"--no-history"}, {"update", good}, {"--no-history", "update"}, 66};
        return {
            {"--trace", global},
            {"--device", global},
            {"--port", global},
            {"--id", global},
            {"--wait", global},
            {"--history", {{}, {"update", good}, {"update"}, 66}},
            {"-n", {{"history"}, {}, {"history"}, 64}},
            {"--count", {{"--no-history", "update", "--each"}, {good}, {"--no-history", "update", "--each"}, 66}},
            {"--stall", {{"--no-history", "update", "--all"}, {good}, {"--no-history", "update", "--all"}, 66}},
            {"--retries", {{"--no-history", "station"}, {good}, {"--no-history", "station"}, 66}},
            {"--sha256", {{"--no-history", "station"}, {good}, {"--no-history", "station"}, 66}},
            {"--listen", {{"--no-history", "station"}, {good}, {"--no-history", "station"}, 66}},
            {"--token-file", {{"--no-history", "station"}, {good}, {"--no-history", "station"}, 66}},
        };
    }

    // A command line with `words` where the option goes.
    static std::vector<std::string> Line(const Place& place, const std::vector<std::string>& words)
    {
        // For --count with an empty value this gives: --no-history update --each --count ""
        // good.neld.
        std::vector<std::string> line = place.before;
        line.insert(line.end(), words.begin(), words.end());
        line.insert(line.end(), place.after.begin(), place.after.end());
        return line;
    }

    // Written into dir, a member of the base class, which is therefore built before this
    // initializer runs.
    std::string good = Image("good.neld", 3);
};

TEST_F(OptionGrammarTest, EveryValueOptionRefusesAnEmptyOrOptionValueAndIsAFileAfterDashes)
{
    // Kept in a local for the whole loop, because place below refers into it.
    const auto places = Places();
    for (const cli::ValueOption& option : cli::ValueOptions()) {
        const std::string name = option.name;
        // Stops the test with the option's name before at() could throw for a missing key.
        ASSERT_EQ(places.count(name), 1u) << name << " has no place in this test";
        const Place& place = places.at(name);
        struct Case {
            std::vector<std::string> words;
            const char* says;
        };
        // Built per option, since its form decides which spellings apply: "--trace" gets all six,
        // "-n" only the four that use a separate word.
        std::vector<Case> refused;
        // A short option takes no "=".
        if (name.rfind("--", 0) == 0) {
            refused.push_back({{name + "="}, " needs "});
            refused.push_back({{name + "=--json"}, "not the option '--json'"});
        }
        // One whose value is optional never takes the next word as it.
        if (!option.valueOptional) {
            // An empty word counts as a missing value, and a word with a leading dash counts as an
            // option, even "-1", which could pass for a number.
            refused.push_back({{name, ""}, " needs "});
            refused.push_back({{name, "--json"}, "not the option '--json'"});
            refused.push_back({{name, "--"}, "not the option '--'"});
            refused.push_back({{name, "-1"}, "not the option '-1'"});
        }
        for (const Case& c : refused) {
            // Each command line starts with one new device. Without the clear, devices from
            // earlier rounds would pile up, and an update that expects a single one would meet
            // several.
            world.interfaces.clear();
            auto device = AddDevice();
            const std::vector<std::string> line = Line(place, c.words);
            EXPECT_EQ(Neld(line), 64) << name << " " << c.words.back();
            // rfind from position 0 matches only at the start, so the message has to open with the
            // option at fault.
            EXPECT_EQ(Err().rfind("neld: " + name, 0), 0u) << name << " " << c.words.back() << ": " << Err();
            EXPECT_NE(Err().find(c.says), std::string::npos) << name << " " << c.words.back() << ": " << Err();
            EXPECT_EQ(Out(), "") << "--json taken as a value is no request for JSON: " << name;
            EXPECT_EQ(device->Writes(), 0u) << name;
            // An option that names an output file, such as --trace, would leave a file of this
            // name in the working directory if it took the word as its value.
            EXPECT_FALSE(fs::exists("--json")) << name;
            EXPECT_FALSE(fs::exists("--")) << name;
        }
        world.interfaces.clear();
        auto device = AddDevice();
        const std::string word = name + "=1";
        std::vector<std::string> dashed = place.command;
        // For --trace this runs: --no-history update -- --trace=1. The same word ahead of "--"
        // would set the option.
        dashed.insert(dashed.end(), {"--", word});
        EXPECT_EQ(Neld(dashed), place.afterDashes) << name << ": " << Err();
        // The word is quoted whole, "=1" included, which shows that it was not split into an
        // option and its value.
        EXPECT_NE(Err().find("'" + word + "'"), std::string::npos) << name << ": " << Err();
        EXPECT_EQ(device->Writes(), 0u) << name;
    }
}

// Values the options' own kinds refuse, and the forms they take.
TEST_F(OptionGrammarTest, NumbersAreDecimalAndEachOptionKnowsItsCommand)
{
    struct Case {
        std::vector<std::string> args;
        int exit;
        // An empty string is found in every text, so the rows that exit with 0 check the exit
        // status alone.
        const char* says;  // on stderr
    };
    // The row with update --wait stops at the opening quote because the image's path differs from
    // run to run. The long -n count is beyond 64 bits and is still accepted, as it is plain
    // decimal digits.
    const std::vector<Case> cases = {
        {{"--wait=0x10", "id"}, 64, "--wait takes decimal seconds, such as 5 or 0.5, not '0x10'"},
        {{"--wait=inf", "id"}, 64, "not 'inf'"},
        {{"--wait=1e999", "id"}, 64, "not '1e999'"},
        {{"--wait=1.", "id"}, 64, "not '1.'"},
        {{"--wait=.5", "id"}, 64, "not '.5'"},
        {{"--wait= 1", "id"}, 64, "not ' 1'"},
        {{"--wait=0.5", "id"}, 0, ""},
        {{"--wait", "5", "id"}, 0, ""},
        {{"--wait", "id"}, 0, ""},
        {{"update", "--wait", good}, 64, "--wait takes decimal seconds, such as 5 or 0.5, not '"},
        {{"--wait=5", "--wait=3", "id"}, 64, "--wait is given more than once; give it once"},
        {{"history", "-n", "0x10"}, 64, "-n takes a number of entries in decimal digits, not '0x10'"},
        {{"history", "-n", "99999999999999999999999"}, 0, ""},
        {{"update", "--each", "--count", "0", good}, 64, "--count takes a number of devices from 1"},
        {{"update", "--each", "--count", "0x10", good}, 64, "not '0x10'"},
        {{"update", "--count", "1", good}, 64, "--count is for update --each"},
        {{"update", "--all", "--count", "1", good}, 64, "--count is for update --each"},
        // What an --all parent tells its workers is no option.
        {{"update", "--image-name=GOLDEN-v9.neld", good}, 64, "unknown option '--image-name=GOLDEN-v9.neld'"},
        {{"update", "--worker", good}, 64, "unknown option '--worker'"},
        {{"update", "--identify-first", good}, 64, "unknown option '--identify-first'"},
        {{"update", "--attempt=2", good}, 64, "unknown option '--attempt=2'"},
        {{"update", "--max-devices", "1", good}, 64, "unknown option '--max-devices'"},
    };
    for (const Case& c : cases) {
        world.interfaces.clear();
        AddDevice();
        std::vector<std::string> args = c.args;
        // Every run writes to the same history file, so the single check after the loop covers all
        // the rows. The option goes first because it belongs ahead of the command.
        args.insert(args.begin(), {"--history", history});
        // The failure text reads args[1], so each row needs at least two words.
        EXPECT_EQ(Neld(args), c.exit) << c.args[0] << " " << c.args[1] << ": " << Err();
        EXPECT_NE(Err().find(c.says), std::string::npos) << c.args[0] << " " << c.args[1] << ": " << Err();
    }
    // A history file that was never created also reads as no lines.
    EXPECT_TRUE(HistoryLines().empty()) << "a refused update is no update";
}

// What the parser refuses is told as neld tells the rest, in JSON when asked.
TEST_F(OptionGrammarTest, TheParsersRefusalsAreToldInNeldsWords)
{
    struct Case {
        std::vector<std::string> args;
        // The whole line as stderr shows it, with the prefix and the newline; the JSON check below
        // rebuilds exactly this text.
        const char* says;
    };
    // "--bogus" stands with and without a command: the unknown option is reported ahead of the
    // missing command.
    const std::vector<Case> cases = {
        {{"--json=maybe", "list"}, "neld: --json takes no value, not 'maybe'\n"},
        {{}, "neld: name a command: list, id, check, update, station, history\n"},
        {{"list", "id"}, "neld: one command at a time, not both 'list' and 'id'\n"},
        {{"update"}, "neld: update needs the .neld image FILE\n"},
        {{"check", "a.neld", "b.neld"}, "neld: 'b.neld' is more than the command takes\n"},
        {{"--bogus", "list"}, "neld: unknown option '--bogus'\n"},
        {{"--bogus"}, "neld: unknown option '--bogus'\n"},
        {{"update", "--", "a.neld", "b.neld"}, "neld: 'b.neld' is more than the command takes\n"},
        {{"--device"}, "neld: --device needs a path (see `neld list`)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Neld(c.args), 64);
        // A --json given a value still asks for JSON.
        const std::string said = Out().empty() ? Err() : Out();
        // Two cases in one comparison. With stdout empty, stderr must start with the expected
        // line. For --json=maybe stdout holds a JSON document, which does not start with "neld: ",
        // so both sides are false.
        EXPECT_EQ(said.rfind(c.says, 0) == 0, Out().empty()) << c.says << said;
        // Words from the parser library's own messages, which must not show through.
        for (const char* parsers : {"required", "expected", "At Most", "subcommand"})
            EXPECT_EQ(Err().find(parsers), std::string::npos) << Err();
        std::vector<std::string> json = c.args;
        // Goes in front, so that JSON is asked for before the faulty words; the row with no words
        // becomes --json alone.
        json.insert(json.begin(), "--json");
        EXPECT_EQ(Neld(json), 64);
        const auto documents = OutDocuments();
        // ASSERT, because the lines below index the first document.
        ASSERT_EQ(documents.size(), 1u) << Out();
        EXPECT_EQ(documents[0]["exit"], 64);
        // The error field carries neither the "neld: " prefix nor the newline. With both added it
        // must equal the text form to the letter, so the two outputs cannot drift apart.
        EXPECT_EQ("neld: " + documents[0]["error"].get<std::string>() + "\n", c.says);
    }
}

}  // namespace
