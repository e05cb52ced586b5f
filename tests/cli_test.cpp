#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "captured_console.h"
#include "cli/neld_app.h"
#include "cli/report_trace.h"
#include "platform/sim/demo_world.h"
#include "update_fixture.h"

namespace {

namespace fs = std::filesystem;

class CliTest : public test::UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        dir = fs::temp_directory_path() / ("neld_cli_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        UpdateTest::TearDown();
    }

    std::string WriteImage(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    int Neld(std::vector<const char*> args)
    {
        args.insert(args.begin(), "neld");
        return cli::RunNeld(static_cast<int>(args.size()), args.data(), console.Get());
    }

    test::CapturedConsole console;
    fs::path dir;
};

TEST_F(CliTest, UsageErrorsHelpAndVersion)
{
    EXPECT_EQ(Neld({"--bogus", "list"}), 64);
    EXPECT_EQ(Neld({}), 64);
    EXPECT_EQ(Neld({"update"}), 64);
    EXPECT_EQ(Neld({"check", "a", "b"}), 64);
    EXPECT_EQ(Neld({"--help"}), 0);
    EXPECT_NE(console.Out().find("update"), std::string::npos);
    EXPECT_EQ(Neld({"--version"}), 0);
    EXPECT_NE(console.Out().find("neld 1.02\n"), std::string::npos);
}

TEST_F(CliTest, CheckSaysWhyAnImageIsNotWellFormed)
{
    struct Case {
        std::size_t length;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {67 + 35, 0, "well-formed"},
        {66, 2, "too short"},
        {100, 2, "partial, 33 of 35 bytes"},
        {200000, 2, "longer than the largest image, 129987 bytes (3713 records)"},
    };
    for (const Case& c : cases) {
        auto image = sample::MakeImage(6000);
        image.resize(c.length);
        test::CapturedConsole captured;
        const std::string file = WriteImage("image.neld", image);
        const char* args[] = {"neld", "check", file.c_str()};
        EXPECT_EQ(cli::RunNeld(3, args, captured.Get()), c.exit) << c.length;
        EXPECT_NE(captured.Out().find(c.says), std::string::npos) << captured.Out();
    }
    EXPECT_EQ(Neld({"check", "/nonexistent/image.neld"}), 66);
    EXPECT_NE(console.Err().find("cannot open"), std::string::npos);
}

TEST_F(CliTest, IdPrintsTheIdentifierOrFailsWithExitOne)
{
    EXPECT_EQ(Neld({"id"}), 1);
    EXPECT_NE(console.Err().find("no NELD device"), std::string::npos);
    AddDevice({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xAB, 0x0C});
    EXPECT_EQ(Neld({"id"}), 0);
    EXPECT_EQ(console.Out(), "0102030405060708090AAB0C\n");
}

TEST_F(CliTest, SimulatedDeviceAnswersId)
{
    EXPECT_EQ(Neld({"--simulate", "id"}), 0);
    EXPECT_EQ(console.Out(), "4E454C4400010203A0B1C2D3\n");
}

TEST_F(CliTest, ListMarksTheTarget)
{
    world.AddOther("\\\\?\\hid#vid_046d&pid_c077#1", L"Logitech", L"Mouse");
    auto& held = world.AddOther("\\\\?\\hid#vid_0912&pid_a077#held", L"Zembrolov_I.T.", L"<NELD> ");
    held.heldByOther = true;
    AddDevice();
    EXPECT_EQ(Neld({"list"}), 0);
    const std::string out = console.Out();
    EXPECT_NE(out.find("3 HID interfaces walked, 2 listed"), std::string::npos) << out;
    EXPECT_NE(out.find("  \\\\?\\hid#vid_0912&pid_a077#held  \"Unknown device\""), std::string::npos) << out;
    EXPECT_NE(out.find("* " + world.interfaces[2].path + "  \"Zembrolov_I.T. <NELD> \""), std::string::npos) << out;
}

TEST_F(CliTest, DeviceOptionChoosesAmongMatchingDevices)
{
    auto first = AddDevice({1});
    auto second = AddDevice({2});
    EXPECT_EQ(Neld({"id"}), 0);
    EXPECT_EQ(first->Writes(), 1u);
    EXPECT_EQ(Neld({"--device", world.interfaces[1].path.c_str(), "id"}), 0);
    EXPECT_EQ(second->Writes(), 1u);
    EXPECT_EQ(first->Writes(), 1u);
    EXPECT_EQ(Neld({"id", "--device", "\\\\?\\hid#vid_0912&pid_a077#gone"}), 69);
    EXPECT_NE(console.Err().find("no listed NELD interface has the path"), std::string::npos);
    EXPECT_EQ(first->Writes() + second->Writes(), 2u);
}

TEST_F(CliTest, UpdateExitsWithTheErrorCode)
{
    const std::string good = WriteImage("good.neld", sample::MakeImage(70));
    const std::string bad = WriteImage("bad.neld", std::vector<std::uint8_t>(80));
    EXPECT_EQ(Neld({"update", good.c_str()}), 1);  // no device
    auto device = AddDevice();
    EXPECT_EQ(Neld({"update", bad.c_str()}), 16);
    EXPECT_EQ(device->Writes(), 0u);
    EXPECT_EQ(Neld({"update", "/nonexistent.neld"}), 66);
    EXPECT_EQ(Neld({"update", good.c_str()}), 0);
    EXPECT_NE(console.Out().find("update succeeded (code 0x00)"), std::string::npos);
    EXPECT_NE(console.Err().find("\n100%\n"), std::string::npos);
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(sample::MakeImage(70)));
}

TEST_F(CliTest, TraceHoldsOneSetAndOneGetLinePerStep)
{
    auto device = AddDevice();
    const std::string image = WriteImage("image.neld", sample::MakeImage(65));
    const std::string trace = (dir / "trace.txt").string();
    ASSERT_EQ(Neld({"--trace", trace.c_str(), "update", image.c_str()}), 0);

    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto& sent = device->SetReports();
    ASSERT_EQ(lines.size(), 2 * sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        std::string hex = sim_world::Hex(sent[i].data(), sent[i].size());
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        EXPECT_EQ(lines[2 * i], "set " + hex);
        EXPECT_EQ(lines[2 * i + 1].substr(0, 4), "get ");
        EXPECT_EQ(lines[2 * i + 1].substr(4, 6), hex.substr(0, 6)) << "the reply echoes the step's number";
        EXPECT_EQ(lines[2 * i + 1].size(), 4u + 84u);
    }
}

}  // namespace

TEST_F(CliTest, AnUpdateStaysOnTheDeviceItStartedOn)
{
    auto first = AddDevice({1});
    auto second = AddDevice({2});
    const std::string file = WriteImage("image.neld", sample::MakeImage(130));
    world.beforeEnumeration = [this](unsigned n) {
        if (n > 2 * 70) world.interfaces[0].heldByOther = true;
    };
    EXPECT_EQ(Neld({"update", file.c_str()}), ERR_BLOCK);
    EXPECT_TRUE(second->SetReports().empty());
    EXPECT_EQ(first->SetReports().size(), 70u);
}

#if defined(__linux__)
#include "platform/linux/open_diagnostics.h"

namespace {

TEST_F(CliTest, RefusedNodesArePointedOutWithTheUdevRule)
{
    platform::linuxhost::RecordDeniedNode("/dev/hidraw7");
    EXPECT_EQ(Neld({"id"}), 1);
    EXPECT_EQ(Neld({"list"}), 0);
    platform::linuxhost::ClearDeniedNodes();
    const std::string err = console.Err();
    const std::string line = "neld: /dev/hidraw7 could not be opened: permission denied\n";
    const auto first = err.find(line);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find(line, first + 1), std::string::npos) << "both id and list explain it";
    EXPECT_NE(err.find("70-neld-updater.rules"), std::string::npos);
}

}  // namespace
#endif
