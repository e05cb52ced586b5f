#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "cli/history.h"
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
    const std::string failure = "cannot write the history file " + dir.Path().string() + ": ";
    EXPECT_NE(Err().find(failure), std::string::npos) << "with the system's reason: " << Err();
    EXPECT_EQ(Neld({"--history", history, "--no-history", "update", image}), 64);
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
                EXPECT_TRUE(host::AppendLineLocked(history, line.dump() + "\n"));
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
        ASSERT_TRUE(host::AppendLineLocked(history, cli::HistoryLine(record).dump() + "\n"));
    }
    {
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
}

}  // namespace
