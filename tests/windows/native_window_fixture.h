// The main window built by the Win32 toolkit over a simulated HID world: the
// real native window and controls, found as an outside tool finds them, and a
// fresh core behind them.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "native_form.h"
#include "temp_dir.h"
#include "ui/Neld_UPD.h"
#include "ui/form_description.h"
#include "update_fixture.h"
#include "vcl/win32/win32_text.h"

namespace test {

class NativeWindowTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetImageState();
        Library();
        vcl::Application->MainFormOnTaskBar = true;
        vcl::Application->CreateForm(&Form1);
        form = native::FindTopLevel(GetCurrentProcessId(), vcl::win32::ToWide(TFORM1.caption));
        ASSERT_NE(form, nullptr);
        controls = native::MatchControls(form, TFORM1);
        world.journal.Clear();
    }
    void TearDown() override
    {
        vcl::Screen->Cursor = vcl::crDefault;
        vcl::Application->DestroyForms();
        Form1 = nullptr;
        windowProcess.reset();
        WorldTest::TearDown();
    }

    // The window's own channel is the default one, over the test's library.
    void Bound(NeldHidLibrary& library) override { windowProcess.emplace(&library); }

    HWND Control(const std::string& name) const { return controls.at(name); }
    bool Enabled(const std::string& name) const { return IsWindowEnabled(Control(name)) != FALSE; }
    std::string Text(const std::string& name) const { return native::Utf8TextOf(Control(name)); }
    // As a click of the mouse ends: the handler runs before this returns.
    void Click(const std::string& name) const { SendMessageW(Control(name), BM_CLICK, 0, 0); }
    LRESULT BarPosition() const { return SendMessageW(Control("ProgressBar1"), PBM_GETPOS, 0, 0); }

    HWND form = nullptr;
    std::map<std::string, HWND> controls;
    TempDir files{"neld_native_window"};
    std::optional<WindowProcessScope> windowProcess;
};

}  // namespace test
