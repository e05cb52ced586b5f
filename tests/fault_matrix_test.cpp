// Every way a device or its platform can fail an update, at the first, a
// middle and the last command where that differs. What is checked is what
// the protocol promises: each healthy step is one pump, a 5 ms pause, one
// send, a 10 ms pause and one read; the failing step sends and reads what its
// ending allows; nothing is left open; and the next run delivers the whole
// image. How many enumerations and opens a lookup costs is the lookup's own
// business (target_device_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/world/demo_world.h"
#include "window_fixture.h"

namespace {

using sim::Call;

// 130 records: groups of 64, 64 and 2. Steps: 1 start, 2 header, 3-66 the
// first group's blocks, 67 its group end, 68-131 the middle group's blocks,
// 132 its group end, 133-134 the last group's blocks, 135 the final group end.
constexpr std::uint32_t kRecords = 130;
constexpr unsigned kSteps = 135;

enum class Fault {
    Vanishes,       // unplugged (counted in reports exchanged)
    EchoTooLate,    // stops echoing in time: the echo would come on read 2001
    StaleEcho,      // keeps echoing the number of the command before, for ever
    ReadFails,      // the step's read is refused
    WriteRefused,   // the step's report is refused
    HeldByOther,    // another program opens it
    StringsFail,    // its string requests fail, so its identity is empty
    HidDllMissing,  // the library was built without HID.DLL
};

// Which exchange of the failing step the fault strikes.
enum class At { Send, Poll };

struct Case {
    const char* name;
    Fault fault;
    unsigned step;  // the failing step, counted from 1
    At at;
    std::uint8_t code;
    std::uint16_t counterAtStart = 1;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// How the failing step ends, which fixes everything it leaves in the journal.
enum class Ending {
    SendLookupFails,  // no target for the send: nothing reaches the device
    SendRefused,      // the device refuses the report
    PollLookupFails,  // sent, then no target for the first poll
    ReadFails,        // sent, then the first read fails
    NoEcho,           // sent, then 2000 reads without the echo
};

Ending EndingOf(const Case& c)
{
    switch (c.fault) {
    case Fault::EchoTooLate:
    case Fault::StaleEcho: return Ending::NoEcho;
    case Fault::ReadFails: return Ending::ReadFails;
    case Fault::WriteRefused: return Ending::SendRefused;
    case Fault::HidDllMissing: return Ending::SendLookupFails;
    case Fault::Vanishes:
    case Fault::HeldByOther:
    case Fault::StringsFail: break;
    }
    return c.at == At::Send ? Ending::SendLookupFails : Ending::PollLookupFails;
}

std::uint16_t After(std::uint16_t counter, unsigned numbersTaken)
{
    for (unsigned i = 0; i < numbersTaken; ++i) counter = counter == 65535 ? 1 : static_cast<std::uint16_t>(counter + 1);
    return counter;
}

std::uint16_t SequenceOfReportHex(const std::string& hex)
{
    // "00 00 02 00 ...": report bytes 2 and 3 are the number, low byte first.
    return static_cast<std::uint16_t>(std::stoul(hex.substr(6, 2), nullptr, 16) |
                                      (std::stoul(hex.substr(9, 2), nullptr, 16) << 8));
}

// The demo's interfaces with a case's fault set up so that it strikes the
// case's step where the case says, and taken away again.
class FaultScene {
public:
    explicit FaultScene(sim::HidWorld& world) : world_(world)
    {
        sim::AddDemoInterfaces(world_);
        device = world_.interfaces[1].device;
        neld_ = &world_.interfaces[1];
    }

    void Arrange(const Case& c)
    {
        const unsigned before = c.step - 1;  // healthy steps before the failing one
        // Struck by what the device has seen, at the first lookup after it:
        // every healthy step is one report set and one read.
        const std::size_t setsAtStrike = before + (c.at == At::Send ? 0 : 1);
        const auto strike = [this, before, setsAtStrike](std::function<void()> apply) {
            world_.beforeEnumeration = [this, before, setsAtStrike, apply, struck = false](unsigned) mutable {
                if (struck || device->SetReports().size() != setsAtStrike || device->Reads() != before) return;
                struck = true;
                apply();
            };
        };
        switch (c.fault) {
        case Fault::Vanishes:
            // Two reports per healthy step; one more when the send still got through.
            device->faults.vanishAfterReports = 2 * before + (c.at == At::Poll ? 1 : 0);
            if (device->faults.vanishAfterReports == 0) device->Unplug();
            break;
        case Fault::EchoTooLate:
            strike([this] { device->faults.echoOnRead = REPLY_MAX_READS + 1; });
            break;
        case Fault::StaleEcho:
            strike([this] { device->faults.neverEcho = true; });
            break;
        case Fault::ReadFails:
            device->faults.failRead = c.step;  // one read per healthy step
            break;
        case Fault::WriteRefused:
            device->faults.failWrite = c.step;
            break;
        case Fault::HeldByOther:
            strike([this] { neld_->heldByOther = true; });
            break;
        case Fault::StringsFail:
            strike([this] { neld_->stringsFail = true; });
            break;
        case Fault::HidDllMissing:
            world_.hidDllMissing = true;
            break;
        }
    }

    void Heal()
    {
        world_.beforeEnumeration = nullptr;
        world_.hidDllMissing = false;
        device->faults = {};
        device->Plug();
        neld_->heldByOther = false;
        neld_->stringsFail = false;
    }

    // A fault in the library's construction needs a library built after it,
    // and after it is gone one built again, as the next start of the program would.
    static bool NeedsNewLibrary(const Case& c) { return c.fault == Fault::HidDllMissing; }

    std::shared_ptr<sim::NeldDevice> device;

private:
    sim::HidWorld& world_;
    sim::HidInterface* neld_ = nullptr;
};

class FaultMatrix : public test::UpdateTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        UseImage(image);
    }

    void Heal(const Case& c)
    {
        scene.Heal();
        if (FaultScene::NeedsNewLibrary(c)) library_.reset();
        Library();
        world.journal.Clear();
        progress.clear();
        pumps = 0;
    }

    FaultScene scene{world};
    const std::shared_ptr<sim::NeldDevice>& device = scene.device;
    const std::vector<std::uint8_t> image = sample::MakeImage(kRecords);
};

TEST_P(FaultMatrix, StopsAtTheFaultAndTheNextRunDeliversTheWholeImage)
{
    const Case& c = GetParam();
    scene.Arrange(c);
    sequenceCounter = c.counterAtStart;
    Library();
    world.journal.Clear();
    ASSERT_EQ(Run(), c.code);

    const Ending ending = EndingOf(c);
    const unsigned before = c.step - 1;
    const bool sendReachesDevice = ending != Ending::SendLookupFails;
    const bool sendAccepted = sendReachesDevice && ending != Ending::SendRefused;
    const unsigned polls = ending == Ending::NoEcho ? REPLY_MAX_READS : (sendAccepted ? 1 : 0);
    const unsigned readsAtFailure = ending == Ending::NoEcho ? REPLY_MAX_READS : (ending == Ending::ReadFails ? 1 : 0);

    EXPECT_EQ(static_cast<unsigned>(pumps), c.step);
    EXPECT_EQ(progress.size(), c.step);
    EXPECT_EQ(sequenceCounter, After(c.counterAtStart, c.step)) << "one number per step, the failing one included";

    EXPECT_EQ(Count(Call::SetFeature), before + (sendReachesDevice ? 1 : 0));
    EXPECT_EQ(device->SetReports().size(), before + (sendAccepted ? 1 : 0));
    EXPECT_EQ(Count(Call::GetFeature), before + readsAtFailure);
    EXPECT_EQ(device->Reads(), before + readsAtFailure);

    std::vector<DWORD> sleeps;
    for (unsigned i = 0; i < before; ++i) sleeps.insert(sleeps.end(), {STEP_DELAY_MS, REPLY_POLL_INTERVAL_MS});
    sleeps.push_back(STEP_DELAY_MS);
    sleeps.insert(sleeps.end(), polls, REPLY_POLL_INTERVAL_MS);
    const std::vector<DWORD>& slept = world.clock.Sleeps();
    ASSERT_GE(slept.size(), sleeps.size());
    EXPECT_TRUE(std::equal(sleeps.begin(), sleeps.end(), slept.begin()));
    // Only a held device is waited for after that, at least for the open limit, in retry pauses.
    const std::vector<DWORD> retries(slept.begin() + static_cast<std::ptrdiff_t>(sleeps.size()), slept.end());
    if (c.fault == Fault::HeldByOther) {
        EXPECT_GE(retries.size(), OPEN_RETRY_LIMIT_MS / OPEN_RETRY_INTERVAL_MS);
        EXPECT_EQ(std::count(retries.begin(), retries.end(), OPEN_RETRY_INTERVAL_MS),
                  static_cast<std::ptrdiff_t>(retries.size()));
    } else {
        EXPECT_TRUE(retries.empty());
    }

    // Every report that went out carries the next number, and none follows the failure.
    std::uint16_t expected = After(c.counterAtStart, 1);
    for (const std::string& report : world.journal.Details(Call::SetFeature)) {
        EXPECT_EQ(SequenceOfReportHex(report), expected);
        expected = After(expected, 1);
    }
    EXPECT_EQ(world.OpenHandles(), 0u);
    EXPECT_EQ(world.OpenSets(), 0u);

    Heal(c);
    const std::size_t sentBefore = device->SetReports().size();
    ASSERT_EQ(Run(), 0) << "the run after the fault";
    EXPECT_EQ(device->SetReports().size() - sentBefore, kSteps);
    EXPECT_EQ(static_cast<unsigned>(pumps), kSteps);
    EXPECT_EQ(sequenceCounter, After(c.counterAtStart, c.step + kSteps));
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
}

const Case kCases[] = {
    {"VanishesBeforeStart", Fault::Vanishes, 1, At::Send, ERR_START},
    {"VanishesAfterHeader", Fault::Vanishes, 3, At::Send, ERR_BLOCK},
    {"VanishesMidFirstGroup", Fault::Vanishes, 35, At::Poll, ERR_BLOCK},
    {"VanishesMidMiddleGroupAcrossTheWrap", Fault::Vanishes, 100, At::Send, ERR_BLOCK, 65500},
    {"VanishesAtTheLastBlock", Fault::Vanishes, 134, At::Poll, ERR_BLOCK},
    {"VanishesBeforeFirstGroupEnd", Fault::Vanishes, 67, At::Send, ERR_GROUP_END},
    {"VanishesDuringMiddleGroupEnd", Fault::Vanishes, 132, At::Poll, ERR_GROUP_END},
    {"VanishesBeforeFinalGroupEnd", Fault::Vanishes, 135, At::Send, ERR_GROUP_END},
    {"VanishesAfterFinalGroupEndWasSent", Fault::Vanishes, 135, At::Poll, ERR_GROUP_END},

    {"EchoTooLateForStart", Fault::EchoTooLate, 1, At::Send, ERR_START},
    {"EchoTooLateRightAfterTheWrap", Fault::EchoTooLate, 100, At::Send, ERR_BLOCK, 65436},
    {"EchoTooLateForFinalGroupEnd", Fault::EchoTooLate, 135, At::Send, ERR_GROUP_END},

    {"StaleEchoFromStart", Fault::StaleEcho, 1, At::Send, ERR_START},
    {"StaleEchoFromHeader", Fault::StaleEcho, 2, At::Send, ERR_HEADER},
    {"StaleEchoFromFirstGroupEnd", Fault::StaleEcho, 67, At::Send, ERR_GROUP_END},
    {"StaleEchoFromLastBlock", Fault::StaleEcho, 134, At::Send, ERR_BLOCK},

    {"ReadFailsForStart", Fault::ReadFails, 1, At::Poll, ERR_START},
    {"ReadFailsForHeader", Fault::ReadFails, 2, At::Poll, ERR_HEADER},
    {"ReadFailsForMiddleGroupsFirstBlock", Fault::ReadFails, 68, At::Poll, ERR_BLOCK},
    {"ReadFailsForFinalGroupEnd", Fault::ReadFails, 135, At::Poll, ERR_GROUP_END},

    {"StartRefusedAndNextRunWraps", Fault::WriteRefused, 1, At::Send, ERR_START, 65480},
    {"FirstGroupsLastBlockRefused", Fault::WriteRefused, 66, At::Send, ERR_BLOCK},
    {"MiddleGroupEndRefused", Fault::WriteRefused, 132, At::Send, ERR_GROUP_END},
    {"FinalGroupEndRefused", Fault::WriteRefused, 135, At::Send, ERR_GROUP_END},

    {"HeldByOtherBeforeStart", Fault::HeldByOther, 1, At::Send, ERR_START},
    {"HeldByOtherMidMiddleGroup", Fault::HeldByOther, 100, At::Send, ERR_BLOCK},
    {"HeldByOtherWhileFinalGroupEndIsPolled", Fault::HeldByOther, 135, At::Poll, ERR_GROUP_END},

    {"StringsFailBeforeStart", Fault::StringsFail, 1, At::Send, ERR_START},
    {"StringsFailWhileHeaderIsPolled", Fault::StringsFail, 2, At::Poll, ERR_HEADER},
    {"StringsFailBeforeMiddleGroupEnd", Fault::StringsFail, 132, At::Send, ERR_GROUP_END},

    {"HidDllMissing", Fault::HidDllMissing, 1, At::Send, ERR_START},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The window through its handlers, for a few of the faults: the update
// button's handler ends with the window idle, the plain beep and the code;
// after the fault is gone, a new open and update succeed.
class WindowFaultMatrix : public test::WindowTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        toolkit.onProcessMessages = [this] { ++pumps; };
    }

    void OpenAndUpdate()
    {
        Open(WriteImage("image.neld", image));
        ASSERT_TRUE(Form1->Button1->Enabled.Get());
        world.journal.Clear();
        pumps = 0;
        vcl::headless::Click(*Form1->Button1);
    }

    void ExpectIdleWith(const std::string& status, Call sound)
    {
        EXPECT_EQ(Form1->Label2->Caption, status);
        EXPECT_FALSE(Form1->Button1->Enabled.Get());
        EXPECT_TRUE(Form1->Button2->Enabled.Get());
        EXPECT_TRUE(Form1->Button3->Enabled.Get());
        EXPECT_EQ(vcl::Screen->Cursor, vcl::crDefault);
        EXPECT_EQ(Count(Call::Beep), sound == Call::Beep ? 1u : 0u);
        EXPECT_EQ(Count(Call::MessageBeep), sound == Call::MessageBeep ? 1u : 0u);
    }

    FaultScene scene{world};
    const std::vector<std::uint8_t> image = sample::MakeImage(kRecords);
    unsigned pumps = 0;
};

TEST_P(WindowFaultMatrix, EndsIdleWithTheCodeAndTheNextUpdateSucceeds)
{
    const Case& c = GetParam();
    scene.Arrange(c);
    sequenceCounter = c.counterAtStart;
    if (FaultScene::NeedsNewLibrary(c)) library_.reset();
    Library();
    OpenAndUpdate();
    char status[32];
    std::snprintf(status, sizeof status, "Ошибка 0x%02X", c.code);
    ExpectIdleWith(status, Call::MessageBeep);
    EXPECT_EQ(pumps, c.step);

    scene.Heal();
    if (FaultScene::NeedsNewLibrary(c)) library_.reset();
    Library();
    OpenAndUpdate();
    ExpectIdleWith("Успешно", Call::Beep);
    EXPECT_EQ(pumps, kSteps);
    EXPECT_EQ(scene.device->ReassembledImage(), test::AsDeviceSeesIt(image));
}

std::vector<Case> CasesNamed(std::initializer_list<std::string> names)
{
    std::vector<Case> cases;
    for (const Case& c : kCases)
        if (std::find(names.begin(), names.end(), c.name) != names.end()) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowFaultMatrix,
    ::testing::ValuesIn(CasesNamed({"VanishesBeforeStart", "VanishesMidMiddleGroupAcrossTheWrap", "StaleEchoFromHeader",
                                    "ReadFailsForFinalGroupEnd", "FirstGroupsLastBlockRefused",
                                    "HeldByOtherWhileFinalGroupEndIsPolled", "StringsFailBeforeMiddleGroupEnd",
                                    "HidDllMissing"})),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
