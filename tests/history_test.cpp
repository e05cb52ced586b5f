/*
 * Runs update and history through the command line over a simulated device and checks the file
 * they share, where an update appends one JSON line and later readers take it back. Writers append
 * under a lock and start a new line after a torn one; readers skip damaged lines, count them and
 * go on. Some tests write the file themselves, to give readers text that no update would leave.
 * Exit statuses tell the cases apart: 64 for refused arguments, 66 for a history that cannot be
 * read, 73 for one that cannot be written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <thread>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/outputs/history.h"
#include "cli/outputs/history_lookup.h"
#include "host/digests.h"
#include "host/files.h"
#include "neld_fixture.h"

namespace {

using test::HexOf;

std::string HexDigest(const std::string& text)
{
    const auto digest = host::Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return digest ? host::Sha256Hex(*digest) : "no digest";
}

TEST(Sha256Test, KnownDigests)
{
    EXPECT_EQ(HexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(HexDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 characters need at least 9 more bytes of padding, 65 in all against a block of 64,
    // so this input alone of the three runs into a second block.
    EXPECT_EQ(HexDigest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

class HistoryTest : public test::NeldTest {};

TEST_F(HistoryTest, AnUpdateRecordsOneLineWithEverythingKnownOfIt)
{
    AddDevice({0xAB, 0xCD});
    const auto bytes = sample::MakeImage(70);
    const std::string image = dir.Write("image.neld", bytes).string();
    ASSERT_EQ(Neld({"--history", history, "--id", "ABCD00000000000000000000", "update", image}), 0);
    const auto lines = HistoryLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << line["time"];
    EXPECT_EQ(line["host"], host::HostName());
    EXPECT_EQ(line["path"], world.interfaces[0].path);
    EXPECT_EQ(line["id"], "ABCD00000000000000000000");
    EXPECT_EQ(line["image"], image);
    EXPECT_EQ(line["size"], bytes.size());
    EXPECT_EQ(line["sha256"], HexDigest(std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(line["code"], 0);
    EXPECT_EQ(line["result"], "update succeeded");
    EXPECT_TRUE(line["seconds"].is_number());

    // With no device left the update exits 1 and is still recorded; it never read an identifier,
    // so the line holds null there.
    world.interfaces.clear();
    EXPECT_EQ(Neld({"--history", history, "update", image}), 1);
    ASSERT_EQ(HistoryLines().size(), 2u);
    EXPECT_EQ(HistoryLines()[1]["code"], 1) << "a failed update is recorded too";
    EXPECT_TRUE(HistoryLines()[1]["id"].is_null());
}

TEST_F(HistoryTest, WhereTheLinesGo)
{
    AddDevice();
    const std::string image = Image("image.neld", 2);
    const std::filesystem::path standard = host::NeldStateDirectory() / "history.jsonl";
    ASSERT_FALSE(standard.empty());
    std::filesystem::remove(standard);
    ASSERT_EQ(Neld({"update", image}), 0);
    ASSERT_EQ(Neld({"--no-history", "update", image}), 0);
    std::ifstream in(standard);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 1u) << "the default file, and nothing with --no-history";
    EXPECT_FALSE(std::filesystem::exists(history));

    // A history that cannot be written makes a successful update's status say so.
    EXPECT_EQ(Neld({"--history", dir.Path().string(), "update", image}), 73);
    // The folder itself is given as the history file, so the append fails. The device has been
    // updated all the same: 73 reports the lost record and must not be read as a failed update.
    const std::string failure = "cannot write the history file '" + dir.Path().string() + "': ";
    EXPECT_NE(Err().find(failure), std::string::npos) << "with the system's reason: " << Err();
    EXPECT_EQ(Neld({"--json", "--history", dir.Path().string(), "update", image}), 73);
    const auto result = OutDocuments().back();
    EXPECT_NE(result.value("error", "").find(failure), std::string::npos) << "the reason in JSON too: " << Out();
    EXPECT_EQ(Neld({"--history", history, "--no-history", "update", image}), 64);
}

TEST_F(HistoryTest, ASimulatedRunKeepsAHistoryOfItsOwn)
{
    const std::filesystem::path state = host::NeldStateDirectory();
    ASSERT_FALSE(state.empty());
    const auto shownFile = [&](std::vector<std::string> words) {
        words.insert(words.begin(), "--json");
        words.push_back("history");
        EXPECT_EQ(Neld(words), 0) << Err();
        return OutDocuments().back().value("file", "");
    };
    EXPECT_EQ(shownFile({}), (state / "history.jsonl").u8string());
    // Simulated updates get a second default file, which keeps them out of the records of real
    // devices.
    EXPECT_EQ(shownFile({"--simulate"}), (state / "simulated-history.jsonl").u8string());
    EXPECT_EQ(shownFile({"--simulate", "--history", history}), history) << "a file named is the one used";
}

TEST_F(HistoryTest, ConcurrentAppendsNeverInterleaveOrLoseALine)
{
    constexpr int kWriters = 8;
    constexpr int kLinesEach = 200;
    const std::string padding(3000, 'x');  // longer than a pipe's atomic write
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kLinesEach; ++i) {
                const nlohmann::json line = {{"writer", w}, {"line", i}, {"padding", padding}};
                EXPECT_EQ(host::AppendLineLocked(history, line.dump() + "\n"), "");
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    std::vector<int> next(kWriters, 0);
    for (const auto& line : HistoryLines()) {
        const int w = line["writer"];
        EXPECT_EQ(line["line"], next[w]++);
    }
    EXPECT_EQ(next, std::vector<int>(kWriters, kLinesEach));
}

TEST_F(HistoryTest, HistoryShowsTheLatestEntries)
{
    for (int i = 0; i < 5; ++i) {
        cli::UpdateRecord record;
        record.imageName = "image" + std::to_string(i) + ".neld";
        record.identifier = "ID" + std::to_string(i);
        ASSERT_EQ(host::AppendLineLocked(history, cli::HistoryLine(record).dump() + "\n"), "");
    }
    {
        // The torn line stands last in the file, so a reader that took the last two lines before
        // judging them would show just image4; -n counts the records that can be read, here image3
        // and image4.
        std::ofstream cut(history, std::ios::app);
        cut << "{\"time\": \"2000-01";  // a line a full disk cut short
    }
    ASSERT_EQ(Neld({"--history", history, "history", "-n", "2"}), 0);
    EXPECT_EQ(Out().find("image2.neld"), std::string::npos) << Out();
    EXPECT_NE(Out().find("image3.neld"), std::string::npos) << Out();
    EXPECT_NE(Out().find("ID4"), std::string::npos) << Out();
    ASSERT_EQ(Neld({"--json", "--history", history, "history", "-n", "3"}), 0);
    const auto entries = OutDocuments().at(0)["entries"];
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["image"], "image2.neld");
    EXPECT_EQ(entries[2]["image"], "image4.neld");

    // A count is decimal digits; more than the file holds is all of it.
    struct Count {
        const char* n;
        int exit;
        std::size_t shown;
    };
    // Leading zeros are plain decimal, so 007 asks for 7 and gets the 5 there are. The row of
    // nines does not fit 64 bits and must mean all of them, not wrap round or fail. A sign, a
    // blank, a prefix, an exponent or no digit at all is refused with 64.
    const Count counts[] = {{"0", 0, 0},   {"007", 0, 5}, {"99999999999999999999999", 0, 5}, {"-1", 64, 0},
                            {"", 64, 0},   {"0x10", 64, 0}, {" 5", 64, 0}, {"1e3", 64, 0}};
    for (const Count& c : counts) {
        ASSERT_EQ(Neld({"--json", "--history", history, "history", "-n", c.n}), c.exit) << c.n;
        const auto document = OutDocuments().at(0);
        if (c.exit != 0) EXPECT_TRUE(document.contains("error")) << c.n;
        else EXPECT_EQ(document["entries"].size(), c.shown) << c.n;
    }
}

// The JSON listing goes out in parts as it is read, yet is byte for byte the
// document printed whole: over no file, an empty one, damaged lines, a last
// line without its newline and counts below, at and above what it holds.
TEST_F(HistoryTest, TheJsonListingIsTheWholeDocumentByteForByte)
{
    std::vector<cli::Json> records;
    for (int i = 0; i < 4; ++i)
        records.push_back({{"image", "прошивка-" + std::to_string(i) + ".neld"}, {"code", i}, {"seconds", 1.5 * i}});
    std::string lines;
    // A damaged line follows each of the 4 records, and the last loses its newline below; it still
    // counts, so 4 are skipped.
    for (const cli::Json& record : records) lines += record.dump() + "\n{torn\n";
    lines.pop_back();
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file at all
        const char* n;
        // An index of 4 points past the last record, so no entry is expected. The skipped count
        // covers the whole file, which is why showing two records, or none, still gives 4.
        std::size_t first;  // of `records`, the first shown
        std::size_t skipped;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "10", 4, 0},  {"empty", std::string(), "10", 4, 0},
        {"all", lines, "10", 0, 4},             {"exactly all", lines, "4", 0, 4},
        {"the latest two", lines, "2", 2, 4},   {"none", lines, "0", 4, 4},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(history);
        if (c.file) std::ofstream(history, std::ios::binary) << *c.file;
        ASSERT_EQ(Neld({"--json", "--history", history, "history", "-n", c.n}), 0) << c.name;
        const cli::Json whole{{"file", history},
                              {"entries", std::vector<cli::Json>(records.begin() + c.first, records.end())},
                              {"skipped", c.skipped},
                              {"exit", 0}};
        // Compact output with non-ASCII text left as UTF-8, followed by one newline: parts printed
        // with other spacing or escapes would fail here even if their content were equal.
        EXPECT_EQ(Out(), whole.dump(-1, ' ', false, cli::Json::error_handler_t::replace) + "\n") << c.name;
    }
}

// A write cut short leaves a line without its newline: the next record
// starts a line of its own, and the reader says what it passed over.
TEST_F(HistoryTest, ATornLineIsSkippedAndCountedAndTheNextRecordShows)
{
    AddDevice();
    const std::string first = Image("first.neld", 2);
    const std::string second = Image("second.neld", 3);
    ASSERT_EQ(Neld({"--history", history, "update", first}), 0);
    // Thirty bytes take the newline and the end of the JSON with them, so what stays of the first
    // record cannot be parsed. If the next append did not begin a new line, the second record
    // would be glued to it and both would be lost.
    std::filesystem::resize_file(history, std::filesystem::file_size(history) - 30);
    ASSERT_EQ(Neld({"--history", history, "update", second}), 0);

    ASSERT_EQ(Neld({"--json", "--history", history, "history"}), 0);
    const auto shown = OutDocuments().at(0);
    ASSERT_EQ(shown["entries"].size(), 1u) << shown;
    EXPECT_EQ(shown["entries"][0]["image"], second);
    EXPECT_EQ(shown["skipped"], 1);
    ASSERT_EQ(Neld({"--history", history, "history"}), 0);
    EXPECT_NE(Out().find("second.neld"), std::string::npos) << Out();
    EXPECT_NE(Err().find("1 damaged line skipped"), std::string::npos) << Err();
}

// Lines no record of ours could be are damaged too, and none of them can
// stop the reader: nested far too deep, far too long, not an object.
TEST_F(HistoryTest, NoLineCrashesTheReader)
{
    // The brackets balance, so this is well-formed JSON, but a parser that recurses for each one
    // could run out of stack at 200,000 levels.
    const std::string deep = "{\"time\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Of the four lines the first three are passed over: nested too deep, over 1 MiB long, and an
    // array where an object belongs. The fourth is kept although its code is a list and it has no
    // newline, so a field of the wrong type does not make a line damaged.
    std::ofstream(history, std::ios::binary) << deep << "\n"
                                             << "{\"image\":\"" << std::string(1 << 20, 'x') << "\"}\n"
                                             << "[1,2]\n"
                                             << "{\"image\":\"kept.neld\",\"code\":[\"\\ud83d\\ude00\"]}";
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"--history", history, "history"};
        if (json) args.insert(args.begin(), "--json");
        ASSERT_EQ(Neld(args), 0) << json;
        EXPECT_NE(Out().find("kept.neld"), std::string::npos) << json;
        if (json) EXPECT_EQ(OutDocuments().at(0)["skipped"], 3);
        else EXPECT_NE(Err().find("3 damaged lines skipped"), std::string::npos) << Err();
    }
}

// A run finds its own record among the lines appended since it began: none
// before its start, none of another device or image, none too long to be a
// record, and a last line cut off before its newline still counts.
TEST_F(HistoryTest, ARunFindsOnlyItsOwnRecordSinceItBegan)
{
    const auto record = [](const char* path, const char* sha256, int code) {
        return "{\"path\":\"" + std::string(path) + "\",\"sha256\":\"" + sha256 + "\",\"code\":" +
               std::to_string(code) + ",\"result\":\"r" + std::to_string(code) + "\",\"seconds\":1.5}";
    };
    const std::string before = record("/dev/a", "aa", 1) + "\n";
    // Same device and image as the record sought, with 131,072 characters of filler. It comes
    // before the record with code 5, so a search from `start` that accepted it would return 2.
    const std::string tooLong =
        "{\"path\":\"/dev/a\",\"sha256\":\"aa\",\"code\":2,\"x\":\"" + std::string(1 << 17, 'x') + "\"}\n";
    std::ofstream(history, std::ios::binary) << before << tooLong << record("/dev/b", "aa", 3) << "\n"
                                             << record("/dev/a", "bb", 4) << "\n\n"
                                             << record("/dev/a", "aa", 5);
    const cli::HistoryChoice choice{false, history, false};
    const std::uint64_t start = before.size();
    struct Case {
        const char* name;
        std::uint64_t from;
        const char* path;
        const char* sha256;
        int code;  // -1: none found
    } const cases[] = {
        {"the first from the start", 0, "/dev/a", "aa", 1},
        {"the last, without its newline", start, "/dev/a", "aa", 5},
        {"another device's", start, "/dev/b", "aa", 3},
        {"another image's", start, "/dev/a", "bb", 4},
        {"none past the end", std::filesystem::file_size(history), "/dev/a", "aa", -1},
        {"none of a device never recorded", 0, "/dev/c", "aa", -1},
    };
    for (const Case& c : cases) {
        // The first match from the offset wins: from 0 the records with codes 1 and 5 both match
        // and 1 is returned, while from `start` the first is out of range and 5 is found.
        const std::optional<cli::UpdateRecord> found = cli::RecordSince(choice, c.from, c.path, c.sha256);
        if (c.code < 0) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->code, c.code) << c.name;
        EXPECT_EQ(found->result, "r" + std::to_string(c.code)) << c.name;
        EXPECT_EQ(found->seconds, 1.5) << c.name;
    }
    EXPECT_EQ(cli::HistoryEnd(choice), std::filesystem::file_size(history));
}

// Without any home there is no default place: the history is off, said once,
// and the update's own result stands.
TEST_F(HistoryTest, WithoutAHomeTheDefaultHistoryIsOff)
{
    AddDevice();
    const std::string image = Image("image.neld", 2);
    const test::ScopedEnvironment noState("XDG_STATE_HOME", "");
    const test::ScopedEnvironment noHome("HOME", "");
    const test::ScopedEnvironment noLocalAppData("LOCALAPPDATA", "");
    // Having no default place is no failure for the writer, so the status stays 0, whereas a named
    // file that cannot be written gives 73. The listing has nothing to read and ends in 66.
    EXPECT_EQ(Neld({"update", image}), 0);
    EXPECT_NE(Err().find("no history is kept"), std::string::npos) << Err();
    EXPECT_EQ(Neld({"--json", "history"}), 66);
    EXPECT_EQ(OutDocuments().at(0)["exit"], 66);
}

#if !defined(_WIN32)
constexpr auto kLongestFairRun = std::chrono::seconds(10);
constexpr uid_t kNobody = 65534;
// Differs from 0 and 1, the child's two verdicts on the reader, so a child that could not set
// itself up is told from a wrong answer.
constexpr int kCannotDropPrivileges = 90;

// Each kind of history that exists but cannot be read is an error with its
// reason, for the reader and the writer alike, and neither waits on it.
TEST_F(HistoryTest, AHistoryThatCannotBeReadIsAnErrorWithItsReason)
{
    AddDevice();
    const std::string image = Image("image.neld", 2);
    const std::filesystem::path folder = dir.Path() / "folder.jsonl";
    std::filesystem::create_directory(folder);
    const std::filesystem::path fifo = dir.Path() / "fifo.jsonl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    for (const Case& c : {Case{folder, "is a folder"}, Case{fifo, "is a FIFO"}}) {
        const auto run = [&](std::vector<std::string> args) {
            // Runs on another thread, since opening a FIFO with nobody at the other end can block
            // and would hang the test; after ten seconds the wait is reported as a failure.
            std::future<int> done = std::async(std::launch::async, [&] { return Neld(args); });
            if (done.wait_for(kLongestFairRun) == std::future_status::timeout) {
                ADD_FAILURE() << c.file << " made the run wait";
                // The wait cannot just be abandoned: the thread uses this call's arguments, and
                // the future joins it when destroyed. Opening the FIFO for reading and writing,
                // which does not block on Linux, gives a stuck open its other end, and the
                // descriptor stays open until the run returns.
                const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
                const int status = done.get();
                if (writer >= 0) ::close(writer);
                return status;
            }
            return done.get();
        };
        EXPECT_EQ(run({"--history", c.file.string(), "history"}), 66) << c.file;
        EXPECT_NE(Err().find(c.reason), std::string::npos) << Err();
        EXPECT_EQ(run({"--json", "--history", c.file.string(), "history"}), 66) << c.file;
        EXPECT_NE(Out().find(c.reason), std::string::npos) << Out();
        // The file it could not read is named, as the one it read would be.
        EXPECT_EQ(OutDocuments().back()["file"], c.file.u8string()) << Out();
        EXPECT_EQ(run({"--history", c.file.string(), "update", image}), 73) << c.file;
        EXPECT_NE(Err().find(c.reason), std::string::npos) << Err();
    }

    // Root reads any file, so the reader of a mode-000 file is a user: a child
    // that enters the test's folder before it gives up root, since a private
    // TMPDIR above would keep the user out.
    std::ofstream(dir.Path() / "locked.jsonl") << "{}\n";
    ASSERT_EQ(chmod((dir.Path() / "locked.jsonl").c_str(), 0), 0);
    // Runs in the child process of the exit test below, so giving up root does not touch the tests
    // that follow.
    const auto readAsUser = [&] {
        if (chdir(dir.Path().c_str()) != 0) _exit(kCannotDropPrivileges);
        // The group has to go first, as a process that has given up root may no longer change it.
        // Without root at the start nothing is dropped, since the file's mode already keeps such a
        // user out.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(kCannotDropPrivileges);
        const int status = Neld({"--history", "locked.jsonl", "history"});
        // Leaves at once, without running exit handlers or static destructors in the child. It
        // ends with 0 when both the status and the system's reason are right.
        _exit(status == 66 && Err().find("Permission denied") != std::string::npos ? 0 : 1);
    };
    EXPECT_EXIT(readAsUser(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
