/*
 * Starts a program, finds its window and drives its controls from another process with window
 * messages. The constructor fills the map that lookups by name use, so after a failed start the
 * form is null and the map empty; callers check Shows() first. Press sends its click and waits for
 * the handler, while Open posts it, because that handler stays in a dialog this process must
 * answer.
 */
#include "program_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <fstream>

#include "native_form.h"
#include "sample/sample_image.h"
#include "ui/form_description.h"
#include "vcl/win32/win32_text.h"

namespace wine_checks {
namespace {

// Two minutes, since a whole update can run inside one Press.
constexpr DWORD kPatienceMs = 120000;

}  // namespace

ProgramWindow::ProgramWindow(const wchar_t* path, const char* caption)
    : program_(std::make_unique<ProgramUnderTest>(path))
{
    if (!program_->Started()) {
        // Fatal assertions cannot be used in a constructor, so the failure is recorded and the
        // null form tells the caller.
        ADD_FAILURE() << "cannot start " << vcl::win32::ToUtf8(path);
        return;
    }
    form_ = program_->WaitForWindow(vcl::win32::ToWide(caption));
    if (form_ == nullptr) {
        ADD_FAILURE() << "no window \"" << caption << "\"";
        return;
    }
    controls_ = native::MatchControls(form_, TFORM1);
}

HWND ProgramWindow::Control(const std::string& name) const
{
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

std::string ProgramWindow::Text(const std::string& name) const { return native::Utf8TextOf(Control(name)); }

LRESULT ProgramWindow::BarPosition() const { return SendMessageW(Control("ProgressBar1"), PBM_GETPOS, 0, 0); }

void ProgramWindow::Press(const std::string& name) const
{
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(Control(name), BM_CLICK, 0, 0, SMTO_NORMAL, kPatienceMs, &result), 0)
        << name << " did not return";
}

void ProgramWindow::Open(const std::wstring& name) const
{
    PostMessageW(Control("Button2"), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = native::dialog::FindShowing(program_->Id());
        // The dialog can be found before its type list is filled, so both are waited for.
        return dialog != nullptr && !native::dialog::FileTypesOf(dialog).empty();
    })) << "no file dialog";
    EXPECT_EQ(native::dialog::FileTypesOf(dialog), std::vector<std::wstring>{L"*.neld"});
    EXPECT_EQ(native::dialog::SelectedFileTypeOf(dialog), 0);
    native::dialog::TypeNameAndOpen(dialog, name);
    // A dialog that insisted on an existing file would stay, with a message of its own.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "the dialog did not take the name";
    // The dialog is gone before the handler has finished with the file; reading the buttons now
    // could show the old state.
    ASSERT_TRUE(program_->WaitIdle(form_));
    EXPECT_EQ(native::dialog::FindShowing(program_->Id()), nullptr);
}

std::wstring WriteSampleImage(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / L"прошивка.neld";
    const std::vector<std::uint8_t> image = sample::MakeImage(sample::kSampleRecords);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return file.wstring();
}

}  // namespace wine_checks
