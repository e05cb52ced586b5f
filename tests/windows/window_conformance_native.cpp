// The conformance table's driver for the Win32 toolkit in this process: the
// real native window and controls, found as an outside tool finds them, over
// a fresh simulated world.
#include <windows.h>

#include <map>
#include <memory>

#include "native_form.h"
#include "native_shown_control.h"
#include "process_state.h"
#include "sample/sample_image.h"
#include "sim/world/hid_world.h"
#include "ui/Neld_UPD.h"
#include "ui/form_description.h"
#include "vcl/win32/win32_text.h"
#include "window_conformance.h"

namespace conformance {
namespace {

class NativeWindow final : public WindowDriver {
public:
    explicit NativeWindow(Start start)
    {
        test::ResetImageState();
        if (start == Start::WithImageLoaded) world_.AddNeld(std::make_shared<sim::NeldDevice>());
        vcl::Application->MainFormOnTaskBar = true;
        vcl::Application->CreateForm(&Form1);
        form_ = native::FindTopLevel(GetCurrentProcessId(), vcl::win32::ToWide(TFORM1.caption));
        if (form_ != nullptr) controls_ = native::MatchControls(form_, TFORM1);
        if (start == Start::WithImageLoaded) {
            // As a successful open leaves it.
            test::PlaceImage(sample::MakeImage(3));
            Form1->Button1->Enabled = true;
        }
    }
    ~NativeWindow() override
    {
        world_.beforeEnumeration = nullptr;
        vcl::Screen->Cursor = vcl::crDefault;
        vcl::Application->DestroyForms();
        Form1 = nullptr;
    }
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    bool Shows() const { return form_ != nullptr; }

    std::optional<ShownControl> Control(const vcl::ComponentDescription& row) override
    {
        const auto found = controls_.find(row.name);
        if (found == controls_.end()) return std::nullopt;
        return NativeShownControl(found->second, form_);
    }
    vcl::Bounds LabelSize(const char* text, const vcl::ComponentDescription&) override
    {
        return NativeLabelSize(text);
    }
    // As a click of the mouse ends: the handler runs before this returns.
    void Press(const std::string& button) override { SendMessageW(controls_.at(button), BM_CLICK, 0, 0); }
    ClosedDuringUpdate CloseDuringAnUpdate() override
    {
        // The close request waits behind the update's first lookup, for its next pump.
        bool asked = false;
        world_.beforeEnumeration = [this, &asked](unsigned) {
            if (!asked) PostMessageW(form_, WM_CLOSE, 0, 0);
            asked = true;
        };
        PostMessageW(controls_.at("Button1"), BM_CLICK, 0, 0);
        vcl::Application->Run();
        world_.beforeEnumeration = nullptr;
        return {vcl::Application->Terminated(), native::Utf8TextOf(controls_.at("Label2"))};
    }

private:
    sim::ScopedWorld world_;
    NeldHidLibrary library_;
    // The window runs over the default channel, as a new process has it.
    test::WindowProcessScope windowProcess_{&library_};
    HWND form_ = nullptr;
    std::map<std::string, HWND> controls_;
};

}  // namespace

std::unique_ptr<WindowDriver> StartWindow(Start start) { return StartedIfShown<NativeWindow>(start); }

}  // namespace conformance
