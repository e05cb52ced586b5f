// The two window programs run as an operator runs them, under Wine, and are
// checked from another process through their windows: NELD_UPDATER.exe on the
// paths without a NELD device, the demo over its simulated one to the end.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Pr_NELD_UPD.h"
#include "native_form.h"
#include "program_window.h"
#include "ui/form_description.h"

namespace {

using wine_checks::ProgramWindow;

class WindowProgramTest : public ::testing::Test {
protected:
    // ProgramWindow records a failed start without stopping the test. The assertion here makes it
    // fatal, so GoogleTest skips the test body, which would otherwise work with a null form.
    void Start(const wchar_t* path, const char* caption)
    {
        window = std::make_unique<ProgramWindow>(path, caption);
        ASSERT_TRUE(window->Shows());
        form = window->Form();
    }

    void TearDown() override
    {
        // The program goes first: its file dialog may have made the folder current, and Windows
        // does not remove a folder that a running process has as its current one.
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    HWND Control(const std::string& name) const { return window->Control(name); }
    std::string Text(const std::string& name) const { return window->Text(name); }
    std::vector<bool> Buttons() const { return window->Buttons(); }
    LRESULT BarPosition() const { return window->BarPosition(); }
    void Press(const std::string& name) const { window->Press(name); }
    void Open(const std::wstring& name) const { window->Open(name); }
    std::wstring SampleImage() const { return wine_checks::WriteSampleImage(folder); }

    // Named after the test, so that tests running side by side do not delete each other's image.
    // The test info is already set when GoogleTest constructs the fixture.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("neld_window_checks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<ProgramWindow> window;
    HWND form = nullptr;
};

class RealProgramTest : public WindowProgramTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(NELD_UPDATER_EXE, TFORM1.caption)); }
};

class DemoProgramTest : public WindowProgramTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(NELD_UPDATER_DEMO_EXE, DEMO_CAPTION)); }
};

// Beside the conformance table (window_conformance.cpp), run here through
// window_conformance_program.cpp: the client area and each control's class.
TEST_F(RealProgramTest, EachControlIsOfItsClassInAClientAreaOfTheDescriptionsSize)
{
    const SIZE client = native::ClientSizeOf(form);
    EXPECT_EQ(client.cx, TFORM1.clientWidth);
    EXPECT_EQ(client.cy, TFORM1.clientHeight);
    for (const vcl::ComponentDescription& row : TFORM1.components) {
        if (!row.bounds) continue;
        SCOPED_TRACE(row.name);
        ASSERT_NE(Control(row.name), nullptr) << "no child of its class and text";
        EXPECT_EQ(native::ClassOf(Control(row.name)), native::ExpectedClassOf(row.componentClass));
    }
    EXPECT_EQ(BarPosition(), 0);
}

TEST_F(RealProgramTest, OpenWithTheNameOfAMissingFileChangesNothing)
{
    // This test writes no sample image, so the folder is not created either and the whole path is
    // missing.
    ASSERT_NO_FATAL_FAILURE(Open((folder / L"нет такого.neld").wstring()));
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Text("Label2"), "Статус");
}

TEST_F(RealProgramTest, OpenOfAnImageEnablesUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Open(SampleImage()));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Text("Button1"), "Обновить");
}

TEST_F(RealProgramTest, UpdateWithoutANeldFailsAtOnceWithError01AndRestoresTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(Open(SampleImage()));
    Press("Button1");
    // No wait is needed, because Press returns only after the handler has.
    EXPECT_EQ(Text("Label2"), "Ошибка 0x01");
    // The failed update leaves Button1 off although opening the image had enabled it, while the
    // other two buttons come back on.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(BarPosition(), 0);
}

TEST_F(RealProgramTest, ClosingTheWindowEndsTheProcessWithExitCode0)
{
    PostMessageW(form, WM_CLOSE, 0, 0);
    // A program still running at the limit gives an empty optional, which does not equal one
    // holding 0, so a hang and a wrong exit code both fail.
    EXPECT_EQ(window->Program().WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(DemoProgramTest, ReadIdShowsTheDevicesIdentifierAs24Digits)
{
    Press("Button3");
    // Two digits for each byte, so the 24 digits are 12 bytes.
    EXPECT_EQ(Text("Edit1"), "4E454C4400010203A0B1C2D3");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
}

TEST_F(DemoProgramTest, UpdateOfTheSampleImageSucceeds)
{
    // The image has to be opened first, since Button1 is disabled until then and the click would
    // do nothing.
    ASSERT_NO_FATAL_FAILURE(Open(SampleImage()));
    Press("Button1");
    EXPECT_EQ(Text("Label2"), "Успешно");
    EXPECT_EQ(BarPosition(), 100);
    // Success leaves the buttons as a failure does: Button1 off and the other two on.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
}

}  // namespace
