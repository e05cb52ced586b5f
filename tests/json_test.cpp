#include <gtest/gtest.h>

#include "neld_fixture.h"

namespace {

using test::HexOf;

class JsonTest : public test::NeldTest {};

// Every command prints only JSON on stdout, and its last document carries the
// exit status the command returned.
TEST_F(JsonTest, EveryCommandPrintsOnlyJsonEndingWithItsExitStatus)
{
    const std::string good = Image("good.neld", 3);
    const std::string shortImage = dir.Write("short.neld", std::vector<std::uint8_t>(50)).string();
    const std::string missing = (dir.Path() / "missing.neld").string();
    struct Case {
        std::vector<std::string> args;
        bool withDevice;
        int exit;
        bool error;  // an error document rather than a result that says it failed
    };
    const std::vector<Case> cases = {
        {{"list"}, true, 0, false},
        {{"id"}, true, 0, false},
        {{"id"}, false, 1, true},
        {{"check", good}, false, 0, false},
        {{"check", shortImage}, false, 2, false},
        {{"check", missing}, false, 66, true},
        {{"update", good}, true, 0, false},
        {{"update", good}, false, 1, false},
        {{"update", missing}, true, 66, true},
        {{"history"}, false, 0, false},
        {{"--bogus", "id"}, false, 64, true},
        {{"--id", "xyz", "id"}, false, 64, true},
    };
    for (const Case& c : cases) {
        world.interfaces.clear();
        if (c.withDevice) AddDevice({9});
        std::vector<std::string> args = {"--json", "--history", history};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string shown = c.args[0] + (c.withDevice ? " with a device" : "");
        EXPECT_EQ(Neld(args), c.exit) << shown;
        const auto documents = OutDocuments();
        ASSERT_FALSE(documents.empty()) << shown;
        EXPECT_EQ(documents.back()["exit"], c.exit) << shown << ": " << Out();
        EXPECT_EQ(documents.back().contains("error"), c.error) << shown << ": " << Out();
    }
}

TEST_F(JsonTest, UpdateIsProgressEventsThenTheResult)
{
    AddDevice({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const std::string image = Image("image.neld", 70);
    ASSERT_EQ(Neld({"--json", "--no-history", "--id", "0102030405060708090a0b0c", "update", image}), 0);
    const auto documents = OutDocuments();
    ASSERT_GE(documents.size(), 2u);
    int previous = -1;
    for (std::size_t i = 0; i + 1 < documents.size(); ++i) {
        EXPECT_EQ(documents[i]["event"], "progress");
        EXPECT_GT(documents[i]["percent"].get<int>(), previous) << "each percentage once, rising";
        previous = documents[i]["percent"];
    }
    EXPECT_EQ(previous, 100);
    const auto& result = documents.back();
    EXPECT_EQ(result["event"], "result");
    EXPECT_EQ(result["code"], 0);
    EXPECT_EQ(result["result"], "update succeeded");
    EXPECT_EQ(result["id"], "0102030405060708090A0B0C");
    EXPECT_EQ(result["path"], world.interfaces[0].path);
    EXPECT_EQ(result["size"], 32 + 70 * 35);
    EXPECT_EQ(result["sha256"].get<std::string>().size(), 64u);
}

TEST_F(JsonTest, DeviceStringsOfAnyKindComeOutAsValidJson)
{
    const std::string odd =
        world.AddOther("\\\\?\\hid#vid_0912&pid_a077#odd\"quote", L"Tab\there \"quoted\" \\", L"\x1F\x7F").path;
    AddDevice();
    ASSERT_EQ(Neld({"--json", "list"}), 0);
    const auto documents = OutDocuments();
    ASSERT_EQ(documents.size(), 1u);
    const auto& interfaces = documents[0]["interfaces"];
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0]["path"], odd);
    EXPECT_EQ(interfaces[0]["identity"], "Tab\there \"quoted\" \\ \x1F\x7F");
    EXPECT_EQ(interfaces[0]["neld"], false);
    EXPECT_EQ(interfaces[1]["neld"], true);
    EXPECT_EQ(interfaces[1]["target"], true);
    EXPECT_EQ(documents[0]["walked"], 2);
}

}  // namespace
