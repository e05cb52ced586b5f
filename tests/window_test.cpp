/*
 * Clicks the main window's buttons under the headless toolkit and compares the window's writes and
 * sounds, in order, with the lines expected. A test sets the scene first, with devices, faults and
 * queued dialog answers, and clears the journal where lines from the setup would get in the way.
 * Click() returns once the handler has run, so results are checked straight after it. To act or
 * count in the middle of an update, tests hook the toolkit's message pump, which the window calls
 * during the update.
 */
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using vcl::crDefault;
using vcl::crHourGlass;
using vcl::Screen;
using vcl::headless::Click;
using Lines = std::vector<std::string>;

class MainWindowTest : public test::WindowTest {};

TEST_F(MainWindowTest, StartsWithNoImageLoaded)
{
    EXPECT_FALSE(Form1->Button1->Enabled.Get());
    EXPECT_TRUE(Form1->Button2->Enabled.Get());
    EXPECT_TRUE(Form1->Button3->Enabled.Get());
    EXPECT_EQ(Form1->Button1->Caption, "Обновить");
    EXPECT_EQ(Form1->Button2->Caption, "Открыть файл");
    EXPECT_EQ(Form1->Button3->Caption, "ID ");
    EXPECT_EQ(Form1->Edit1->Text, "ID CPU");
    EXPECT_TRUE(Form1->Edit1->ReadOnly.Get());
    EXPECT_EQ(Form1->Label2->Caption, "Статус");
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
    EXPECT_EQ(Form1->OpenDialog1->Filter, "*.neld|*.neld");
    EXPECT_EQ(Form1->OpenDialog1->FilterIndex, 1);
    EXPECT_EQ(Form1->Caption, "NELD_UPDATER 1.02");
    EXPECT_EQ(Screen->Cursor, crDefault);
    EXPECT_EQ(vcl::Application->MainForm(), Form1);
}

// ---- Read ID

TEST_F(MainWindowTest, ReadIdWithoutDeviceEmptiesTheFieldAndBeepsPlainly)
{
    Click(*Form1->Button3);
    EXPECT_EQ(Form1->Edit1->Text, "");
    EXPECT_EQ(UiAndSounds(), (Lines{"ui click Button3", "ui Edit1.Text=", "MessageBeep 0"}));
    // Even with no device to take the packet, the read leaves the counter at 2.
    EXPECT_EQ(sequenceCounter, 2);
}

TEST_F(MainWindowTest, ReadIdShowsTheTwelveBytesAsUpperCaseHex)
{
    // The rows cover bytes that need a leading zero (0x05 gives "05"), letters that must be upper
    // case, and an all-zero identifier, which shows as 24 zeros and so differs from the empty
    // field of a failed read.
    const struct {
        sim::Identifier id;
        const char* shown;
    } cases[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}, "0102030405060708090A0B0C"},
        {{0xAB, 0x05, 0xFF, 0x10, 0x00, 0xC3, 0x0F, 0xF0, 0x7E, 0x81, 0xDE, 0xAD}, "AB05FF1000C30FF07E81DEAD"},
        {{}, "000000000000000000000000"},
    };
    for (const auto& c : cases) {
        // Leaves the device added next as the only one, so the identifier read can't come from the
        // previous row.
        world.interfaces.clear();
        AddDevice(c.id);
        world.journal.Clear();

        Click(*Form1->Button3);
        EXPECT_EQ(Form1->Edit1->Text, c.shown);
        // Nothing but the field and the tone: no button, label, cursor, bar or message pump.
        EXPECT_EQ(UiAndSounds(), (Lines{"ui click Button3", "ui Edit1.Text=", std::string("ui Edit1.Text=") + c.shown,
                                        "Beep 1500 200"}));
    }
}

TEST_F(MainWindowTest, ReadIdSendsTheRequestPacketAsEarlierCommandsLeftIt)
{
    auto device = AddDevice();
    // outPacket outlives each command. A different value at each neighbouring position makes
    // shifted payload bytes show up in the comparison.
    for (std::size_t i = PACKET_PAYLOAD; i < PACKET_SIZE; ++i) outPacket[i] = static_cast<std::uint8_t>(0xC0 + i);

    Click(*Form1->Button3);

    // Bytes 1 to 4 are stated by value; the others are taken from outPacket as it stands after the
    // click.
    DataUSB_t expected = outPacket;
    expected[1] = 0x02;
    expected[2] = 0x00;
    expected[3] = CMD_READ_ID;
    expected[4] = 0x00;
    ASSERT_EQ(device->SetReports().size(), 1u);
    sim::NeldDevice::Report report{};
    // A report is one byte longer than a packet: byte 0 stays zero and packet byte i lands at i +
    // 1, so the command in expected[3] is found in report[4].
    for (std::size_t i = 0; i < PACKET_SIZE; ++i) report[i + 1] = expected[i];
    EXPECT_EQ(device->SetReports()[0], report);
}

TEST_F(MainWindowTest, FailedReadIdAfterAGoodOneLeavesTheFieldEmpty)
{
    auto device = AddDevice({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC});
    Click(*Form1->Button3);
    ASSERT_EQ(Form1->Edit1->Text, "112233445566778899AABBCC");

    // The device is still present but no longer answers. The field is emptied before the request
    // goes out, which is why the first identifier does not survive the failure.
    device->faults.neverEcho = true;
    world.journal.Clear();
    Click(*Form1->Button3);
    EXPECT_EQ(Form1->Edit1->Text, "");
    EXPECT_EQ(UiAndSounds(), (Lines{"ui click Button3", "ui Edit1.Text=", "MessageBeep 0"}));
}

// ---- Open file

TEST_F(MainWindowTest, OpenEnablesUpdateOnlyForAFileThatOpens)
{
    const std::vector<std::uint8_t> earlier = sample::MakeImage(2);
    const std::u16string earlierFile = WriteImage("earlier.neld", earlier);
    // The path is only composed and nothing is written there. Its Cyrillic name also takes the
    // path through UTF-8 and UTF-16.
    const std::u16string missing = (files.Path() / std::filesystem::u8path("нет.neld")).u16string();
    const struct {
        const char* what;
        bool loadedBefore;
        std::optional<std::u16string> answer;
        bool updateEnabled;
        std::uint32_t length;
        std::vector<std::string> told;  // sounds and status after the click
    } cases[] = {
        {"cancel at start", false, std::nullopt, false, 0, {}},
        {"cancel with an image loaded", true, std::nullopt, true, static_cast<std::uint32_t>(earlier.size()), {}},
        {"missing file at start", false, missing, false, 0, {"MessageBeep 0"}},
        {"missing file with an image loaded", true, missing, true, static_cast<std::uint32_t>(earlier.size()),
         {"MessageBeep 0"}},
        {"empty file", false, WriteImage("empty.neld", {}), true, 0, {"ui Button1.Enabled=true"}},
        {"folder with an image loaded", true, files.Path().u16string(), true,
         static_cast<std::uint32_t>(earlier.size()), {"MessageBeep 0"}},
    };
    for (const auto& c : cases) {
        // The button state lives in the form and the image in process state, so both are renewed
        // for each row. Without the reset, "missing file at start" would still find the length of
        // the image that the row before it loaded.
        vcl::Application->DestroyForms();
        vcl::Application->CreateForm(&Form1);
        test::ResetImageState();
        if (c.loadedBefore) Open(earlierFile);
        ASSERT_EQ(Form1->Button1->Enabled.Get(), c.loadedBefore) << c.what;
        world.journal.Clear();

        // An empty optional stands for the operator cancelling the dialog.
        toolkit.dialogAnswers.push_back(c.answer);
        Click(*Form1->Button2);
        EXPECT_EQ(Form1->Button1->Enabled.Get(), c.updateEnabled) << c.what;
        EXPECT_EQ(imageLength, c.length) << c.what;
        // A file that does not open is told by the plain beep alone; nothing else changes.
        std::vector<std::string> told = UiAndSoundsFrom("ui click Button2");
        // Drops the click and the dialog's own line, leaving what the handler did with the answer:
        // for the empty file, just "ui Button1.Enabled=true". The min keeps the erase within the
        // list if fewer than two lines were written.
        told.erase(told.begin(), told.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(told.size())));
        EXPECT_EQ(told, c.told) << c.what << " (after the click and the dialog)";
        EXPECT_EQ(Form1->Label2->Caption, "Статус") << c.what;
    }
}

TEST_F(MainWindowTest, DialogOffersTheNeldFilter)
{
    // No answer is queued, and the dialog then counts as cancelled.
    Click(*Form1->Button2);
    EXPECT_EQ(UiAndSounds(),
              (Lines{"ui click Button2", "ui OpenDialog1.Execute filter=*.neld|*.neld index=1 -> cancelled"}));
}

// ---- Update

class UpdateWindowTest : public test::WindowTest {
protected:
    std::shared_ptr<sim::NeldDevice> device;

    // Loads an image and clears the journal, so that the next line written is the click on
    // Button1. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void OpenImage(const std::vector<std::uint8_t>& image)
    {
        Open(WriteImage("image.neld", image));
        ASSERT_TRUE(Form1->Button1->Enabled.Get());
        world.journal.Clear();
    }

    // What an update writes before its first step and after its last.
    static Lines Opening()
    {
        // -11 is crHourGlass; Closing() expects the cursor back at 0, which is crDefault.
        return {"ui click Button1", "ui Button1.Enabled=false", "ui Button2.Enabled=false", "ui Button3.Enabled=false",
                "ui Label2.Caption=Обновление", "ui Screen.Cursor=-11"};
    }
    // The order matters, since whole lists are compared: the sound comes before the status, and
    // the buttons come back after it. Button1 is missing on purpose, because an update that has
    // ended leaves it disabled.
    static Lines Closing(const std::string& sound, const std::string& status)
    {
        return {sound, "ui Label2.Caption=" + status, "ui Button2.Enabled=true", "ui Button3.Enabled=true",
                "ui Screen.Cursor=0"};
    }
    static Lines Join(Lines a, const Lines& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Holds after success and failure alike: another update needs another file to be opened first.
    void ExpectIdleAfterUpdate()
    {
        EXPECT_FALSE(Form1->Button1->Enabled.Get());
        EXPECT_TRUE(Form1->Button2->Enabled.Get());
        EXPECT_TRUE(Form1->Button3->Enabled.Get());
        EXPECT_EQ(Screen->Cursor, crDefault);
    }
};

TEST_F(UpdateWindowTest, WithoutDeviceFailsAtTheStart)
{
    OpenImage(sample::MakeImage(1));
    Click(*Form1->Button1);

    EXPECT_EQ(Form1->Label2->Caption, "Ошибка 0x01");
    ExpectIdleAfterUpdate();
    // The start command is the only step tried, so there is a single pump and a single bar
    // position, 0, between the opening and closing lines.
    EXPECT_EQ(UiAndSounds(), Join(Join(Opening(), {"ui Application.ProcessMessages", "ui ProgressBar1.Position=0"}),
                                  Closing("MessageBeep 0", "Ошибка 0x01")));
}

TEST_F(UpdateWindowTest, FailureShowsTheCodeOfTheFailingCommand)
{
    // One record: start, header, block, group end are writes 1 to 4.
    const struct {
        // Counted from 1 on a device of its own. Each command reports a separate bit, so the third
        // write, the block, gives 0x04 and not 0x03.
        unsigned failWrite;
        const char* status;
    } cases[] = {{1, "Ошибка 0x01"}, {2, "Ошибка 0x02"}, {3, "Ошибка 0x04"}, {4, "Ошибка 0x08"}};
    for (const auto& c : cases) {
        // A fresh device each time starts its count of writes anew; with the old one still
        // present, failWrite could hit another command or none.
        world.interfaces.clear();
        device = AddDevice();
        device->faults.failWrite = c.failWrite;
        OpenImage(sample::MakeImage(1));

        Click(*Form1->Button1);
        EXPECT_EQ(Form1->Label2->Caption, c.status);
        // Compared from the sound on, since the number of steps before it differs from row to row.
        EXPECT_EQ(UiAndSoundsFrom("MessageBeep 0"), Closing("MessageBeep 0", c.status)) << c.status;
        ExpectIdleAfterUpdate();
    }
}

TEST_F(UpdateWindowTest, MalformedImageIsRefusedWithoutTouchingTheDevice)
{
    device = AddDevice();
    // Forty equal bytes do not form an image. The refusal comes before the first step: no pump or
    // bar position stands between the opening and closing lines, and the device is never opened.
    OpenImage(std::vector<std::uint8_t>(40, 0x5A));

    Click(*Form1->Button1);
    EXPECT_EQ(Form1->Label2->Caption, "Ошибка 0x10");
    EXPECT_EQ(UiAndSounds(), Join(Opening(), Closing("MessageBeep 0", "Ошибка 0x10")));
    EXPECT_EQ(world.journal.Count(sim::Call::Open), 0u);
    EXPECT_TRUE(device->SetReports().empty());
    ExpectIdleAfterUpdate();
}

TEST_F(UpdateWindowTest, SuccessSendsTheImageThenTonesThenSaysSo)
{
    device = AddDevice();
    const std::vector<std::uint8_t> image = sample::MakeImage(130);  // three groups
    OpenImage(image);
    int pumps = 0;
    toolkit.onProcessMessages = [&] { ++pumps; };
    Click(*Form1->Button1);

    EXPECT_EQ(Form1->Label2->Caption, "Успешно");
    EXPECT_EQ(UiAndSoundsFrom("Beep 1500 200"), Closing("Beep 1500 200", "Успешно"));
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
    // One bar position after each step, never going back, ending full.
    std::vector<int> positions;
    // Details() gives the text without the call's name, so there is no "ui " in front here as
    // there is in UiAndSounds(). The rfind from position 0 matches only at the start of a line,
    // and the rest is the number: "ProgressBar1.Position=50" gives 50.
    const std::string position = "ProgressBar1.Position=";
    for (const std::string& detail : world.journal.Details(sim::Call::Ui))
        if (detail.rfind(position, 0) == 0) positions.push_back(std::stoi(detail.substr(position.size())));
    EXPECT_EQ(positions.size(), static_cast<std::size_t>(pumps));
    // Equal neighbours pass, as they must: this image takes more steps than the bar has whole
    // positions, so some steps do not move it.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(Form1->ProgressBar1->Position, 100);
    ExpectIdleAfterUpdate();

    // The image is still in memory, but only a new open offers the update again.
    Open(WriteImage("again.neld", image));
    EXPECT_TRUE(Form1->Button1->Enabled.Get());
}

TEST_F(UpdateWindowTest, ClicksDuringAnUpdateDoNothing)
{
    device = AddDevice();
    OpenImage(sample::MakeImage(3));
    // Bait for the clicks on Button2 below: had one of them opened the dialog, this answer would
    // be gone and the size check at the end would fail.
    toolkit.dialogAnswers.push_back(WriteImage("other.neld", sample::MakeImage(1)));
    // Runs inside the update's own handler, at each pump, so these clicks arrive while the first
    // click on Button1 has not yet returned.
    toolkit.onProcessMessages = [&] {
        EXPECT_EQ(Screen->Cursor, crHourGlass);
        EXPECT_EQ(Form1->Label2->Caption, "Обновление");
        Click(*Form1->Button1);
        Click(*Form1->Button2);
        Click(*Form1->Button3);
    };
    Click(*Form1->Button1);

    EXPECT_EQ(Form1->Label2->Caption, "Успешно");
    EXPECT_EQ(device->Starts(), 1u);
    EXPECT_EQ(Form1->Edit1->Text, "ID CPU");
    EXPECT_EQ(toolkit.dialogAnswers.size(), 1u);  // the dialog never opened
    const Lines all = UiAndSounds();
    // Button3 is clicked once per pump, so equal counts mean that each of those clicks was
    // refused, not just the first.
    EXPECT_EQ(std::count(all.begin(), all.end(), "ui click Button3 (disabled)"),
              std::count(all.begin(), all.end(), "ui Application.ProcessMessages"));
}

TEST_F(UpdateWindowTest, ReadIdAfterAnUpdateKeepsItsResult)
{
    OpenImage(sample::MakeImage(1));
    Click(*Form1->Button1);
    ASSERT_EQ(Form1->Label2->Caption, "Ошибка 0x01");

    // The device comes only after the update has failed for want of one, so the read succeeds
    // while the old status is still showing. Reading an identifier does not write to Label2.
    AddDevice({0x4E});
    Click(*Form1->Button3);
    EXPECT_EQ(Form1->Edit1->Text, "4E0000000000000000000000");
    EXPECT_EQ(Form1->Label2->Caption, "Ошибка 0x01");
}

}  // namespace
