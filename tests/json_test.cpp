/*
 * Runs commands with --json against simulated devices and checks the documents they print. A test
 * sets up the devices and files, calls Neld for the exit status, then takes the parsed output from
 * OutDocuments. The first two tests check values: the events of an update, and device strings that
 * need escaping. The last compares just the key sets of the final documents, over a table of
 * successes and failures, so a command whose output gains or loses a key needs its set there
 * changed as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "neld_fixture.h"

namespace {

using test::HexOf;

class JsonTest : public test::NeldTest {};

TEST_F(JsonTest, UpdateIsProgressEventsThenTheResult)
{
    // These twelve bytes are the device's id, which the command line below gives as 24 hex digits
    // in lower case and the result returns in upper case.
    AddDevice({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const std::string image = Image("image.neld", 70);
    ASSERT_EQ(Neld({"--json", "--no-history", "--id", "0102030405060708090a0b0c", "update", image}), 0);
    const auto documents = OutDocuments();
    ASSERT_GE(documents.size(), 2u);
    // Starts below 0 so that a first event of 0 percent counts as rising.
    int previous = -1;
    // Stops before the last document, which is the result and has no percentage to compare.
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
    // The size in bytes of the whole image: a 32-byte header and 70 records of 35 bytes, 2482 in
    // all.
    EXPECT_EQ(result["size"], 32 + 70 * 35);
    EXPECT_EQ(result["sha256"].get<std::string>().size(), 64u);
}

// Quotes, backslashes and control characters below 0x20 must be escaped in JSON. The comparisons
// are made on parsed values, so they show both that the output is valid and that the strings come
// back unchanged.
TEST_F(JsonTest, DeviceStringsOfAnyKindComeOutAsValidJson)
{
    const std::string odd =
        world.AddOther("\\\\?\\hid#vid_0912&pid_a077#odd\"quote", L"Tab\there \"quoted\" \\", L"\x1F\x7F").path;
    // Added second, so it is expected at index 1, after the odd interface at index 0.
    AddDevice();
    ASSERT_EQ(Neld({"--json", "list"}), 0);
    const auto documents = OutDocuments();
    ASSERT_EQ(documents.size(), 1u);
    const auto& interfaces = documents[0]["interfaces"];
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0]["path"], odd);
    // The two strings given to AddOther, joined by one space.
    EXPECT_EQ(interfaces[0]["identity"], "Tab\there \"quoted\" \\ \x1F\x7F");
    EXPECT_EQ(interfaces[0]["neld"], false);
    EXPECT_EQ(interfaces[1]["neld"], true);
    EXPECT_EQ(interfaces[1]["target"], true);
    EXPECT_EQ(documents[0]["walked"], 2);
}

}  // namespace

namespace {

// The last line's keys, less those a failure or a note adds.
std::set<std::string> KeysOf(const nlohmann::json& document)
{
    // Names alone are collected, so a key whose value is null counts as present while one left out
    // does not. The set is sorted, so the order of the keys in the output does not matter.
    std::set<std::string> keys;
    for (const auto& [key, value] : document.items())
        if (key != "error" && key != "note") keys.insert(key);
    return keys;
}

}  // namespace

// What a program reads from a command's success is there after every way it
// can fail, so one reader serves them all: the last line of each command has
// one shape, null where the run never came to know a value.
TEST_F(JsonTest, TheLastLineHasOneShapeForEachCommandWhateverEndedIt)
{
    const std::string image = Image("image.neld", 2);
    std::vector<std::uint8_t> partial = sample::MakeImage(2);
    // Two records make 32 + 2 * 35 = 102 bytes; without the last byte the second record is
    // partial, 34 bytes of 35.
    partial.pop_back();
    const std::string malformed = dir.Write("malformed.neld", partial).string();
    const std::string missing = (dir.Path() / "missing.neld").string();
    // A folder exists but cannot be opened as a file, which makes it a history or trace path that
    // fails.
    const std::string folder = (dir.Path() / "folder").string();
    std::filesystem::create_directory(folder);
    // Written like a real id, 24 hex digits, so the command accepts it and then finds no device
    // that matches.
    const std::string nobody = "000000000000000000000001";

    using Keys = std::set<std::string>;
    // One set for each shape of last line. The rows below refer to these sets, so a command's
    // success and its failures are held to the same keys.
    const Keys list{"exit", "interfaces", "walked"};
    const Keys id{"exit", "id", "path", "port"};
    const Keys check{"exit", "fault", "groups", "image", "records", "sha256", "size", "well_formed"};
    const Keys update{"code",   "event",   "exit",   "id",   "image", "path", "port",
                      "result", "seconds", "sha256", "size", "step",  "steps"};
    // Shared by --all and --each, whose last line sums up the run instead of giving one device's
    // result.
    const Keys summary{"devices", "event", "exit"};
    const Keys historyShape{"entries", "exit", "file", "skipped"};
    const Keys stopped{"event", "exit", "failed", "passed"};
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool device;
        const Keys& keys;
    };
    const std::vector<std::string> all{"update", "--all"};
    const std::vector<std::string> each{"update", "--each"};
    // Works on its own copy of front, so all and each stay as they are for later rows. With
    // {"--no-history"} and with(all, {image}) it gives --no-history, update, --all and the image,
    // options ahead of the command.
    const auto with = [](std::vector<std::string> front, const std::vector<std::string>& back) {
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    // The third value tells whether a device is attached. A row named for a missing image still
    // has one, so that the image and not the lack of a device ends the run.
    const Row rows[] = {
        {"list", {"list"}, true, list},
        {"list, trace a folder", {"--trace", folder, "list"}, true, list},
        {"id", {"id"}, true, id},
        {"id, no device", {"id"}, false, id},
        {"id, no match", {"--id", nobody, "id"}, true, id},
        {"id, not listed", {"--device", "/nope", "id"}, true, id},
        {"id, the wait ran out", {"--wait=0.05", "--id", nobody, "id"}, true, id},
        {"check", {"check", image}, false, check},
        {"check, missing", {"check", missing}, false, check},
        {"check, malformed", {"check", malformed}, false, check},
        {"update", {"--no-history", "update", image}, true, update},
        {"update, no device", {"--no-history", "update", image}, false, update},
        {"update, no match", {"--no-history", "--id", nobody, "update", image}, true, update},
        {"update, not listed", {"--no-history", "--device", "/nope", "update", image}, true, update},
        {"update, missing image", {"--no-history", "update", missing}, true, update},
        {"update, malformed image", {"--no-history", "update", malformed}, true, update},
        {"update, the wait ran out", {"--no-history", "--wait=0.05", "--id", nobody, "update", image}, true, update},
        {"update, history a folder", {"--history", folder, "update", image}, true, update},
        {"--all, no device", with({"--no-history"}, with(all, {image})), false, summary},
        {"--all, no match", with({"--no-history", "--id", nobody}, with(all, {image})), true, summary},
        {"--all, not listed", with({"--no-history", "--device", "/nope"}, with(all, {image})), true, summary},
        {"--all, missing image", with({"--no-history"}, with(all, {missing})), true, summary},
        {"--all, malformed image", with({"--no-history"}, with(all, {malformed})), true, summary},
        {"--all, the wait ran out", with({"--no-history", "--wait=0.05", "--id", nobody}, with(all, {image})), true,
         summary},
        {"--all, history a folder", with({"--history", folder}, with(all, {image})), true, summary},
        {"--each, missing image", with({"--no-history"}, with(each, {missing})), true, summary},
        {"--each, malformed image", with({"--no-history"}, with(each, {malformed})), true, summary},
        {"--each, the wait ran out", with({"--no-history", "--wait=0.05", "--id", nobody}, with(each, {image})), true,
         summary},
        {"--each, history a folder", with({"--history", folder}, with(each, {image})), true, summary},
        {"history", {"--history", history, "history"}, false, historyShape},
        {"history, a folder", {"--history", folder, "history"}, false, historyShape},
        {"station, missing image", {"--no-history", "station", missing}, true, stopped},
        {"station, malformed image", {"--no-history", "station", malformed}, true, stopped},
        {"station, history a folder", {"--history", folder, "station", image}, true, stopped},
        {"station, another image's SHA-256", {"--no-history", "station", "--sha256", std::string(64, '0'), image}, true,
         stopped},
    };
    for (const Row& row : rows) {
        // The rows share one world, so devices of the row before must go first; otherwise a "no
        // device" row would find one.
        world.interfaces.clear();
        if (row.device) AddDevice();
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const int status = Neld(args);
        const std::vector<nlohmann::json> documents = OutDocuments();
        // Has to stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(documents.empty()) << row.name;
        const nlohmann::json& last = documents.back();
        EXPECT_EQ(KeysOf(last), row.keys) << row.name << ": " << last.dump();
        // A missing exit key reads as -1 and so fails the comparison with an ordinary status
        // instead of throwing.
        EXPECT_EQ(last.value("exit", -1), status) << row.name;
    }
}
