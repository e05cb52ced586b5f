// The two window programs run as an operator runs them, under Wine, and are
// checked from another process through their windows: NELD_UPDATER.exe on the
// paths without a NELD device, the demo over its simulated one to the end.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/Pr_NELD_UPD.h"
#include "native_form.h"
#include "program_under_test.h"
#include "sample/sample_image.h"
#include "ui/form_description.h"
#include "vcl/win32/win32_text.h"

namespace {

using native::dialog::FileTypesOf;
using vcl::win32::ToWide;
using wine_checks::ProgramUnderTest;
using wine_checks::WaitUntil;

// Twice the limit used by ProgramUnderTest, because Press waits for a handler that may carry out a
// whole update.
constexpr DWORD kPatienceMs = 120000;

auto Tuple(const vcl::Bounds& b) { return std::make_tuple(b.left, b.top, b.width, b.height); }

// Runs one program per test and reaches it only through window messages and handles. Start must
// succeed before the helpers are used, since they rely on program, form and controls.
class WindowProgramTest : public ::testing::Test {
protected:
    void Start(const wchar_t* path, const char* caption)
    {
        program = std::make_unique<ProgramUnderTest>(path);
        ASSERT_TRUE(program->Started()) << "cannot start " << vcl::win32::ToUtf8(path);
        form = program->WaitForWindow(ToWide(caption));
        ASSERT_NE(form, nullptr) << "no window \"" << caption << "\"";
        controls = native::MatchControls(form, TFORM1);
    }

    void TearDown() override
    {
        // The program has to end before its files are removed, because Windows does not delete a
        // file or folder that is still in use.
        program.reset();
        // With an error code remove_all does not throw, and a folder that no test step created is
        // no error either.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    HWND Control(const std::string& name) const { return controls.at(name); }
    bool Enabled(const std::string& name) const { return IsWindowEnabled(Control(name)) != FALSE; }
    std::string Text(const std::string& name) const { return native::Utf8TextOf(Control(name)); }
    // Button1, Button2, Button3.
    std::vector<bool> Buttons() const { return {Enabled("Button1"), Enabled("Button2"), Enabled("Button3")}; }
    // The position comes back as the return value. A message that fills a structure would need a
    // pointer, which has no meaning in the other process.
    LRESULT BarPosition() const { return SendMessageW(Control("ProgressBar1"), PBM_GETPOS, 0, 0); }

    // Clicks a button whose handler opens no dialog, and returns once the handler has.
    void Press(const std::string& name) const
    {
        DWORD_PTR result = 0;
        // A sent click returns when the handler has finished, so callers can read the result at
        // once. The limit turns a hanging handler into a failure.
        ASSERT_NE(SendMessageTimeoutW(Control(name), BM_CLICK, 0, 0, SMTO_NORMAL, kPatienceMs, &result), 0)
            << name << " did not return";
    }

    // Open file, with `name` typed into the dialog.
    void Open(const std::wstring& name) const
    {
        // Posted, because the handler stays inside the modal dialog; a sent click would not return
        // until someone had answered it.
        PostMessageW(Control("Button2"), BM_CLICK, 0, 0);
        HWND dialog = nullptr;
        // The dialog's window can exist before its controls are filled, so the wait goes on until
        // the list of file types has an entry.
        ASSERT_TRUE(WaitUntil([&] {
            dialog = native::dialog::FindShowing(program->Id());
            return dialog != nullptr && !FileTypesOf(dialog).empty();
        })) << "no file dialog";
        EXPECT_EQ(FileTypesOf(dialog), std::vector<std::wstring>{L"*.neld"});
        EXPECT_EQ(native::dialog::SelectedFileTypeOf(dialog), 0);
        native::dialog::TypeNameAndOpen(dialog, name);
        // A dialog that insisted on an existing file would stay, with a message of its own.
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "the dialog did not take the name";
        // The dialog is gone before the handler that opened it has dealt with the file. The form
        // answers only after that handler returns, so the buttons are settled from here on.
        ASSERT_TRUE(program->WaitIdle(form));
        EXPECT_EQ(native::dialog::FindShowing(program->Id()), nullptr);
    }

    std::wstring SampleImage()
    {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / L"прошивка.neld";
        const std::vector<std::uint8_t> image = sample::MakeImage(sample::kSampleRecords);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the program opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return file.wstring();
    }

    // The test's name is part of the path, so tests running side by side do not remove each
    // other's files. The folder is created only by SampleImage.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("neld_window_checks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<ProgramUnderTest> program;
    HWND form = nullptr;
    std::map<std::string, HWND> controls;
};

class RealProgramTest : public WindowProgramTest {
protected:
    // A fatal failure inside Start leaves only Start. The wrapper passes it on to SetUp, and gtest
    // then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(NELD_UPDATER_EXE, TFORM1.caption)); }
};

class DemoProgramTest : public WindowProgramTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(NELD_UPDATER_DEMO_EXE, DEMO_CAPTION)); }
};

TEST_F(RealProgramTest, ShowsEveryControlOfTheFormDescription)
{
    const SIZE client = native::ClientSizeOf(form);
    EXPECT_EQ(client.cx, TFORM1.clientWidth);
    EXPECT_EQ(client.cy, TFORM1.clientHeight);

    for (const vcl::ComponentDescription& row : TFORM1.components) {
        if (!row.bounds) continue;
        SCOPED_TRACE(row.name);
        ASSERT_EQ(controls.count(row.name), 1u) << "no child of its class and text";
        const HWND control = Control(row.name);
        EXPECT_EQ(native::ClassOf(control), native::ExpectedClassOf(row.componentClass));
        // Only rows that have a text can be compared; a null one would not make a string.
        if (row.text != nullptr) {
            EXPECT_EQ(Text(row.name), row.text);
        }
        EXPECT_EQ(Enabled(row.name), row.enabled);
        // Starts from the table's bounds; for a label only the width and height are replaced, its
        // corner stays.
        vcl::Bounds expected = *row.bounds;
        if (row.componentClass == vcl::ComponentClass::Label) {
            // Sized to its text, which this system's Tahoma measures.
            const SIZE text = native::TextExtentOf(ToWide(row.text), TFORM1.font);
            expected.width = text.cx;
            expected.height = text.cy;
        }
        EXPECT_EQ(Tuple(native::BoundsOf(control, form)), Tuple(expected));
    }
    EXPECT_NE(GetWindowLongW(Control("Edit1"), GWL_STYLE) & ES_READONLY, 0);
    EXPECT_EQ(BarPosition(), 0);
}

TEST_F(RealProgramTest, ReadIdWithoutANeldEmptiesTheFieldAndLeavesTheButtons)
{
    Press("Button3");
    EXPECT_EQ(Text("Edit1"), "");
    // Button1 is off because no image has been opened, not because of the failed read.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Text("Label2"), "Статус");
}

TEST_F(RealProgramTest, OpenWithTheNameOfAMissingFileChangesNothing)
{
    // SampleImage is not called here, so the folder is missing as well as the file.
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
    // Button1 starts disabled and takes no click, so an image has to be opened first even though
    // the update is bound to fail.
    ASSERT_NO_FATAL_FAILURE(Open(SampleImage()));
    Press("Button1");
    EXPECT_EQ(Text("Label2"), "Ошибка 0x01");
    // A failed update leaves Button1 off, as a successful one does; the other two are usable
    // again.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(BarPosition(), 0);
}

TEST_F(RealProgramTest, ClosingTheWindowEndsTheProcessWithExitCode0)
{
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(DemoProgramTest, ReadIdShowsTheDevicesIdentifierAs24Digits)
{
    Press("Button3");
    // Twelve bytes, written as two hexadecimal digits each, give the 24 characters.
    EXPECT_EQ(Text("Edit1"), "4E454C4400010203A0B1C2D3");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
}

TEST_F(DemoProgramTest, UpdateOfTheSampleImageSucceeds)
{
    ASSERT_NO_FATAL_FAILURE(Open(SampleImage()));
    // Returns only after the whole update has run, so the caption and the bar already show the end
    // result.
    Press("Button1");
    EXPECT_EQ(Text("Label2"), "Успешно");
    EXPECT_EQ(BarPosition(), 100);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
}

TEST_F(DemoProgramTest, ClosedDuringAnUpdateItFinishesAndExitsWithCode0)
{
    ASSERT_NO_FATAL_FAILURE(Open(SampleImage()));
    // The close request waits in the queue behind the click and is handled
    // at the update's first pump.
    PostMessageW(Control("Button1"), BM_CLICK, 0, 0);
    PostMessageW(form, WM_CLOSE, 0, 0);
    // The exit code tells a normal end from a crash, and a program that never ends gives no value
    // at all, which does not equal 0 either.
    EXPECT_EQ(program->WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
