// A device whose reservation cannot be had is sent nothing, by any front end:
// whether another process of ours holds it or the system refuses the
// reservation. The command line says which, with an exit status of its own;
// the window shows what it shows for any failure of its handler.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "captured_console.h"
#include "cli/neld_app.h"
#include "neld_fixture.h"
#include "platform/device_name.h"
#include "window_fixture.h"

namespace {

using sim::Call;

constexpr DWORD kHolder = 4242;
constexpr DWORD kSystemReason = ERROR_ACCESS_DENIED;
// A front end that waits while the device is busy, and so never fails for it.
constexpr int kWaitsOutBusy = -1;
// One whose wait ran out on a busy device: the wait says why it ended.
constexpr int kWaitRanOut = 124;

// The last line of a text, without its newline.
std::string LastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

struct Seen {
    int status = 0;
    std::string told;  // what neld printed, or the window's writes and sounds
};

class ReservationRefusalTest : public test::WindowTest {
protected:
    Seen Neld(const std::vector<std::string>& args)
    {
        std::vector<const char*> argv{"neld"};
        for (const std::string& arg : args) argv.push_back(arg == "IMAGE" ? image.c_str() : arg.c_str());
        const test::CapturedConsole console;
        const int status = cli::RunNeld(static_cast<int>(argv.size()), argv.data(), console.Get());
        return {status, console.Out() + console.Err()};
    }

    // The operator clicks `button` (after `before`, where given) in the window.
    Seen Window(vcl::TButton* TForm1::*button, const std::function<void()>& before = {})
    {
        BindLibrary(&Library());
        if (before) before();
        world.journal.Clear();
        vcl::headless::Click(*(Form1->*button));
        std::string told;
        for (const std::string& line : UiAndSounds()) told += line + "\n";
        return {0, told};
    }

    const std::string image = files.Write("image.neld", sample::MakeImage(70)).string();
};

TEST_F(ReservationRefusalTest, NoFrontEndSendsAReportToADeviceItCannotReserve)
{
    struct Front {
        const char* name;
        std::function<Seen()> run;
        int busyExit;
        int refusedExit;
        bool json;               // neld's reason is inside a JSON string
        const char* windowShows;  // the window: what it shows for either refusal
        bool station = false;    // the station's own lines come around the reason
    };
    const auto openImage = [this] { Open(WriteImage("window.neld", sample::MakeImage(70))); };
    const Front fronts[] = {
        {"id", [this] { return Neld({"id"}); }, 75, 71, false, nullptr},
        {"--json id", [this] { return Neld({"--json", "id"}); }, 75, 71, true, nullptr},
        {"update", [this] { return Neld({"--no-history", "update", "IMAGE"}); }, 75, 71, false, nullptr},
        {"--json update", [this] { return Neld({"--json", "--no-history", "update", "IMAGE"}); }, 75, 71, true,
         nullptr},
        {"--device update", [this] { return Neld({"--device", world.interfaces[0].path, "--no-history", "update",
                                                  "IMAGE"}); },
         75, 71, false, nullptr},
        {"--wait=1 update", [this] { return Neld({"--wait=1", "--no-history", "update", "IMAGE"}); }, kWaitRanOut, 71, false,
         nullptr},
        {"update --each", [this] { return Neld({"--no-history", "update", "--each", "--count", "1", "IMAGE"}); },
         kWaitsOutBusy, 71, false, nullptr, true},
        {"window read ID", [this] { return Window(&TForm1::Button3); }, 0, 0, false,
         "ui click Button3\nui Edit1.Text=\nMessageBeep 0\n"},
        {"window update", [&] { return Window(&TForm1::Button1, openImage); }, 0, 0, false,
         "MessageBeep 0\nui Label2.Caption=Ошибка 0x01\n"},
    };
    struct Refusal {
        const char* name;
        bool busy;
    };
    for (const Refusal refusal : {Refusal{"busy", true}, Refusal{"refused by the system", false}}) {
        for (const Front& front : fronts) {
            const int exit = refusal.busy ? front.busyExit : front.refusedExit;
            if (exit == kWaitsOutBusy) continue;
            world.interfaces.clear();
            AddDevice();
            world.interfaces[0].reservedBy = refusal.busy ? kHolder : 0;
            world.interfaces[0].reservationRefusal = refusal.busy ? ERROR_SUCCESS : kSystemReason;
            world.journal.Clear();
            const Seen seen = front.run();
            const std::string what = std::string(front.name) + ", " + refusal.name;

            EXPECT_EQ(Count(Call::SetFeature) + Count(Call::GetFeature), 0u) << what;
            EXPECT_TRUE(world.ReservedPaths().empty()) << what;
            if (front.windowShows != nullptr) {
                EXPECT_NE(seen.told.find(front.windowShows), std::string::npos) << what << ":\n" << seen.told;
                EXPECT_EQ(seen.told.find("Beep 1500"), std::string::npos) << what << ": no success tone";
                continue;
            }
            EXPECT_EQ(seen.status, exit) << what << ":\n" << seen.told;
            if (exit == kWaitRanOut) continue;
            const std::string path = platform::DeviceDisplayName(world.interfaces[0].path);
            const std::string reason = refusal.busy ? "busy: being updated by process 4242"
                                                    : "cannot reserve " + path + ": Permission denied";
            // A refusal says only its own reason: no progress, no failed start, no "no device".
            for (const char* unsaid : {"0%", "progress", "did not confirm", "no NELD device answered"})
                EXPECT_EQ(seen.told.find(unsaid), std::string::npos) << what << ":\n" << seen.told;
            const std::string line = "neld: " + (refusal.busy ? path + ": " : "") + reason + "\n";
            if (front.station) {
                EXPECT_NE(seen.told.find(line), std::string::npos) << what << ":\n" << seen.told;
                continue;
            }
            if (!front.json) {
                EXPECT_EQ(seen.told, line) << what;
                continue;
            }
            const nlohmann::json last = nlohmann::json::parse(LastLine(seen.told));
            EXPECT_EQ(last["error"], (refusal.busy ? path + ": " : "") + reason) << what << ":\n" << seen.told;
            EXPECT_EQ(seen.told.find("progress"), std::string::npos) << what << ":\n" << seen.told;
            if (last.contains("result")) {
                EXPECT_EQ(last["result"], last["error"]) << what;
            }
        }
    }
}

// A busy device is passed over as one that cannot be opened is, by every
// front end that takes "the first NELD device": the free one after it is used.
TEST_F(ReservationRefusalTest, EveryFrontEndPassesOverABusyDeviceToAFreeOne)
{
    const sim::Identifier freeOne{0xF0, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02};
    const std::string freeHex = test::HexOf(freeOne);
    const auto openImage = [this] { Open(WriteImage("window.neld", sample::MakeImage(70))); };
    struct Front {
        const char* name;
        std::function<Seen()> run;
        const char* shows;  // in neld's output, or among the window's writes and sounds
        bool sends = true;
    };
    const Front fronts[] = {
        {"id", [this] { return Neld({"id"}); }, "F00E00000000000000000002\n"},
        {"--json id", [this] { return Neld({"--json", "id"}); }, "\"id\":\"F00E00000000000000000002\""},
        {"--wait=1 id", [this] { return Neld({"--wait=1", "id"}); }, "F00E00000000000000000002\n"},
        {"update", [this] { return Neld({"--no-history", "update", "IMAGE"}); }, "update succeeded"},
        {"--json update", [this] { return Neld({"--json", "--no-history", "update", "IMAGE"}); },
         "\"result\":\"update succeeded\""},
        {"--wait=1 update", [this] { return Neld({"--wait=1", "--no-history", "update", "IMAGE"}); },
         "update succeeded"},
        {"update --each", [this] { return Neld({"--no-history", "update", "--each", "--count", "1", "IMAGE"}); },
         "update succeeded"},
        {"list", [this] { return Neld({"list"}); }, "* \\\\?\\hid#vid_0912&pid_a077#7&1&0&0000#",
         false},
        {"--json list", [this] { return Neld({"--json", "list"}); }, "\"port\":null,\"target\":true}]", false},
        {"window read ID", [this] { return Window(&TForm1::Button3); }, "ui Edit1.Text=F00E00000000000000000002\nBeep 1500 200\n"},
        {"window update", [&] { return Window(&TForm1::Button1, openImage); },
         "Beep 1500 200\nui Label2.Caption=Успешно\n"},
    };
    for (const Front& front : fronts) {
        world.interfaces.clear();
        const auto busy = AddDevice();
        const auto free = AddDevice(freeOne);
        world.interfaces[0].reservedBy = kHolder;
        const Seen seen = front.run();

        EXPECT_EQ(seen.status, 0) << front.name << ":\n" << seen.told;
        EXPECT_NE(seen.told.find(front.shows), std::string::npos) << front.name << ":\n" << seen.told;
        EXPECT_EQ(busy->Writes() + busy->Reads(), 0u) << front.name;
        if (front.sends) {
            EXPECT_GT(free->Writes(), 0u) << front.name;
        }
        EXPECT_TRUE(world.ReservedPaths().empty()) << front.name;
    }

    // With every device busy there is no target to mark, and the list says why.
    world.interfaces.clear();
    AddDevice();
    AddDevice();
    world.interfaces[0].reservedBy = kHolder;
    world.interfaces[1].reservedBy = kHolder + 1;
    const Seen seen = Neld({"list"});
    EXPECT_EQ(seen.status, 0);
    EXPECT_EQ(seen.told.find("* "), std::string::npos) << seen.told;
    EXPECT_NE(seen.told.find("neld: " + world.interfaces[0].path + ": busy: being updated by process 4242\n"),
              std::string::npos)
        << seen.told;
}

}  // namespace
