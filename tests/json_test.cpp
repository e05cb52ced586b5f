/*
 * Runs neld with --json and checks the documents it prints, which OutDocuments parses from its
 * standard output. An update prints a series of progress events and ends with one result, while a
 * list prints a single document. The devices come from the fixture's world, in the order they were
 * added.
 */
#include <gtest/gtest.h>

#include "neld_fixture.h"

namespace {

using test::HexOf;

class JsonTest : public test::NeldTest {};

TEST_F(JsonTest, UpdateIsProgressEventsThenTheResult)
{
    AddDevice({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const std::string image = Image("image.neld", 70);
    ASSERT_EQ(Neld({"--json", "--no-history", "--id", "0102030405060708090a0b0c", "update", image}), 0);
    const auto documents = OutDocuments();
    ASSERT_GE(documents.size(), 2u);
    // Below zero, so that a first event of 0 percent counts as rising.
    int previous = -1;
    // Stops before the last document, which is the result.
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
    // Given in lower case on the command line, reported in upper case.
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
    // The two device strings are joined by one space, and the control characters survive the round
    // trip.
    EXPECT_EQ(interfaces[0]["identity"], "Tab\there \"quoted\" \\ \x1F\x7F");
    EXPECT_EQ(interfaces[0]["neld"], false);
    EXPECT_EQ(interfaces[1]["neld"], true);
    EXPECT_EQ(interfaces[1]["target"], true);
    EXPECT_EQ(documents[0]["walked"], 2);
}

}  // namespace
