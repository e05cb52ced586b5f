// neld's messages speak with one voice wherever features meet: a value the
// user gave is shown in quotes, a file that could not be written comes with
// the system's reason, in text and in JSON alike; and each system is spoken
// to in its own terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "cli/usage_text.h"
#include "neld_fixture.h"

namespace {

class MessageVoiceTest : public test::NeldTest {};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

TEST_F(MessageVoiceTest, ValuesAreQuotedAndWritesSayWhyInTextAndJson)
{
    AddDevice();
    const std::string image = Image("image.neld", 3);
    const std::string missing = (dir.Path() / "no such.neld").string();
    const std::string folder = dir.Path().string();
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string says;  // after "neld: " in text, in "error" in JSON
        bool withReason;   // followed by ": " and the system's words
    };
    const std::vector<Case> cases = {
        {{"check", missing}, 66, "cannot open '" + missing + "'", true},
        {{"--history", folder, "update", image}, 73, "cannot write the history file '" + folder + "'", true},
        {{"--trace", folder, "update", image}, 73, "cannot create the trace file '" + folder + "'", true},
#if defined(__linux__)
        {{"--trace", "/dev/full", "id"}, 74, "the trace '/dev/full' could not be written", true},
#endif
        {{"--device", "/nope", "id"}, 69, "no listed NELD interface has the path '/nope'", false},
        {{"--id", "0000000000000000000000ab", "id"}, 69, "no NELD device matches identifier '0000000000000000000000AB'",
         false},
        {{"history", "-n", "0x10"}, 64, "-n takes a number of entries in decimal digits, not '0x10'", false},
        {{"--wait=inf", "id"}, 64, "--wait takes decimal seconds, such as 5 or 0.5, not 'inf'", false},
        {{"--bogus", "id"}, 64, "unknown option '--bogus'", false},
    };
    for (const Case& c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> args = c.args;
            if (json) args.insert(args.begin(), "--json");
            if (std::find(args.begin(), args.end(), "--history") == args.end()) args.insert(args.begin(), "--no-history");
            ASSERT_EQ(Neld(args), c.exit) << c.says << (json ? " (json)" : "") << "\n" << Err() << Out();
            const std::string said = json ? OutDocuments().back().value("error", "") : Err();
            const std::string expected = json ? c.says : "neld: " + c.says;
            const std::size_t at = said.find(expected);
            ASSERT_NE(at, std::string::npos) << (json ? "json: " : "text: ") << said;
            if (!c.withReason) continue;
            const std::string after = said.substr(at + expected.size());
            EXPECT_EQ(after.rfind(": ", 0), 0u) << said;
            EXPECT_GT(after.size(), 2u) << said;
            EXPECT_NE(after[2], '\n') << said;
        }
    }
    // A refused trace or history tells the same of the device: it was left alone.
    for (const char* option : {"--trace", "--history"}) {
        EXPECT_EQ(Neld({option, folder, "update", image}), 73) << option;
        EXPECT_NE(Err().find("; nothing was sent\n"), std::string::npos) << Err();
    }
}

// Windows' device paths are case-insensitive, Linux's are exact.
TEST_F(MessageVoiceTest, DevicePathsCompareAsTheSystemDoes)
{
    AddDevice();
    const std::string path = world.interfaces.at(0).path;
    ASSERT_NE(Upper(path), path);
#if defined(_WIN32)
    const int expected = 0;
#else
    const int expected = 69;
#endif
    EXPECT_EQ(Neld({"--no-history", "--device", Upper(path), "id"}), expected) << Err();
    EXPECT_EQ(Neld({"--no-history", "--device", path, "id"}), 0) << Err();
}

// The help names variables as the system's shell writes them, and signals
// only where there are signals.
TEST_F(MessageVoiceTest, TheHelpSpeaksTheSystemsLanguage)
{
    ASSERT_EQ(Neld({"--help"}), 0);
    const std::string help = Out() + cli::ExitStatusText();
#if defined(_WIN32)
    EXPECT_NE(help.find("%NELD_DEVICE%"), std::string::npos) << help;
    EXPECT_EQ(help.find("$NELD"), std::string::npos) << help;
    EXPECT_EQ(help.find("SIG"), std::string::npos) << help;
    EXPECT_NE(help.find("Ctrl-C, Ctrl-Break, the console closed"), std::string::npos) << help;
#else
    EXPECT_NE(help.find("$NELD_DEVICE"), std::string::npos) << help;
    EXPECT_NE(help.find("SIGINT, SIGTERM, SIGHUP"), std::string::npos) << help;
#endif
}

}  // namespace
