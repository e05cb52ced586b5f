#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "app/Pr_NELD_UPD.h"
#include "sim/world/hid_world.h"
#include "window_fixture.h"

namespace {

using vcl::headless::Click;
using Lines = std::vector<std::string>;

class EntryTest : public test::ShellTest {};

TEST_F(EntryTest, CreatesTheMainWindowAndRunsUntilItCloses)
{
    toolkit.Post([] { vcl::headless::RequestClose(*Form1); });
    EXPECT_EQ(RunApplication(), 0);

    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(vcl::Application->MainForm(), Form1);
    EXPECT_EQ(UiAndSounds(), (Lines{"ui Application.Initialize", "ui Application.MainFormOnTaskBar=true",
                                    "ui Form1 built from TForm1", "ui Form1.Show", "ui Application.Run Form1",
                                    "ui close request Form1", "ui Application.Terminate", "ui Application.Run ends"}));
    EXPECT_TRUE(toolkit.ShownExceptions().empty());
}

// The demo must never pass for the real window; the real one keeps the form's title.
TEST_F(EntryTest, TheDemoSaysSoInItsTitleBeforeItShows)
{
    toolkit.Post([] { vcl::headless::RequestClose(*Form1); });
    EXPECT_EQ(RunDemoApplication(), 0);

    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->Caption, DEMO_CAPTION);
    const Lines ui = UiAndSounds();
    const auto titled = std::find(ui.begin(), ui.end(), std::string("ui Form1.Caption=") + DEMO_CAPTION);
    EXPECT_LT(titled, std::find(ui.begin(), ui.end(), "ui Form1.Show")) << ::testing::PrintToString(ui);
    EXPECT_NE(std::string(DEMO_CAPTION), "NELD_UPDATER 1.02");
}

TEST_F(EntryTest, AnExceptionEscapingStartUpIsShownAndTheExitCodeIsStillZero)
{
    const struct {
        const char* what;
        std::function<void()> raise;
        const char* shown;
    } cases[] = {
        {"toolkit exception", [] { throw vcl::Exception("Нет ресурса TFORM1"); }, "Нет ресурса TFORM1"},
        {"standard exception", [] { throw std::runtime_error("bad"); }, ""},
        {"anything else", [] { throw 42; }, ""},
    };
    for (const auto& c : cases) {
        toolkit.Reset();
        const auto raise = c.raise;
        toolkit.onBuildForm = [raise](const vcl::FormDescription&) { raise(); };
        toolkit.Post([] { FAIL() << "the loop ran"; });

        EXPECT_EQ(RunApplication(), 0) << c.what;
        EXPECT_EQ(toolkit.ShownExceptions(), (Lines{c.shown})) << c.what;
        EXPECT_EQ(Form1, nullptr) << c.what;
        EXPECT_EQ(vcl::Application->MainForm(), nullptr) << c.what;
    }
}

TEST_F(EntryTest, AnExceptionInAHandlerIsShownByTheLoopWhichGoesOn)
{
    toolkit.Post([] { throw vcl::Exception("в обработчике"); });
    toolkit.Post([] { Click(*Form1->Button3); });
    toolkit.Post([] { vcl::headless::RequestClose(*Form1); });

    EXPECT_EQ(RunApplication(), 0);
    EXPECT_EQ(toolkit.ShownExceptions(), (Lines{"в обработчике"}));
    EXPECT_EQ(Form1->Edit1->Text, "");  // the read ID after it still ran
}

TEST_F(EntryTest, CloseDuringAnUpdateTakesEffectAfterIt)
{
    auto device = AddDevice();
    const std::vector<std::uint8_t> image = sample::MakeImage(70);
    toolkit.dialogAnswers.push_back(WriteImage("image.neld", image));
    toolkit.Post([] { Click(*Form1->Button2); });
    toolkit.Post([] { Click(*Form1->Button1); });
    toolkit.Post([] { Click(*Form1->Button3); });  // waiting behind the update: never dispatched
    int pumps = 0;
    toolkit.onProcessMessages = [&] {
        if (++pumps == 3) vcl::headless::RequestClose(*Form1);
    };

    EXPECT_EQ(RunApplication(), 0);
    EXPECT_EQ(device->ReassembledImage(), test::AsDeviceSeesIt(image));
    EXPECT_EQ(Form1->Label2->Caption, "Успешно");
    EXPECT_EQ(UiAndSoundsFrom("ui Application.Terminate").back(), "ui Application.Run ends");
    EXPECT_EQ(UiAndSoundsFrom("Beep 1500 200"),
              (Lines{"Beep 1500 200", "ui Label2.Caption=Успешно", "ui Button2.Enabled=true",
                     "ui Button3.Enabled=true", "ui Screen.Cursor=0", "ui Application.Run ends"}));
    EXPECT_EQ(Form1->Edit1->Text, "ID CPU");
}

// In this test program the native platform is the demo world, as in the demo:
// the window's own library must have been built over it during static
// initialisation, before any simulated world of a test is installed. (Its
// entry points reach the world that handed out entry points last, so the
// whole read over it is checked where each test has a process of its own:
// the Qt window tests.)
TEST(StaticStart, TheWindowsLibraryWasReadyBeforeTheEntryFunction)
{
    EXPECT_TRUE(hidLibrary.HidLoaded());
    EXPECT_EQ(std::memcmp(&hidLibrary.HidGuid(), &sim::kHidInterfaceClass, sizeof(GUID)), 0);
}

}  // namespace
