// The conformance table's driver for the headless toolkit: the window's own
// records, in this process, over a fresh simulated world.
#include <memory>

#include "process_state.h"
#include "sample/sample_image.h"
#include "sim/world/hid_world.h"
#include "temp_dir.h"
#include "ui/Neld_UPD.h"
#include "vcl/headless/headless_toolkit.h"
#include "window_conformance.h"

namespace conformance {
namespace {

// Drives the real form in this process, so construction and destruction must leave no state behind
// for the next window. The members exist before the constructor body creates the form, and outlive
// the destructor body that destroys it.
class HeadlessWindow final : public WindowDriver {
public:
    explicit HeadlessWindow(Start start)
    {
        // The loaded image and the toolkit belong to the process, not to the form, so an earlier
        // window's state would otherwise show here.
        test::ResetImageState();
        toolkit_.Reset();
        vcl::Screen->Cursor = vcl::crDefault;
        if (start == Start::WithImageLoaded) world_.AddNeld(std::make_shared<sim::NeldDevice>());
        vcl::Application->CreateForm(&Form1);
        if (start == Start::WithImageLoaded) {
            // The answer is queued first because the click opens the dialog and takes it before
            // returning.
            toolkit_.dialogAnswers.push_back(files_.Write("image.neld", sample::MakeImage(70)).u16string());
            vcl::headless::Click(*Form1->Button2);
        }
    }
    ~HeadlessWindow() override
    {
        vcl::Application->DestroyForms();
        Form1 = nullptr;
        toolkit_.Reset();
    }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // The headless toolkit keeps records, not geometry.
    std::optional<ShownControl> Control(const vcl::ComponentDescription& row) override
    {
        const std::string name = row.name;
        if (name == "Button1") return Shown(*Form1->Button1, Form1->Button1->Caption);
        if (name == "Button2") return Shown(*Form1->Button2, Form1->Button2->Caption);
        if (name == "Button3") return Shown(*Form1->Button3, Form1->Button3->Caption);
        if (name == "Label2") return Shown(*Form1->Label2, Form1->Label2->Caption);
        if (name == "ProgressBar1") return Shown(*Form1->ProgressBar1, "");
        if (name == "Edit1") {
            ShownControl edit = Shown(*Form1->Edit1, Form1->Edit1->Text);
            edit.readOnly = Form1->Edit1->ReadOnly.Get();
            return edit;
        }
        // The table requires every row with bounds to show, so a new control of that kind needs a
        // branch above.
        return std::nullopt;
    }
    vcl::Bounds LabelSize(const char*, const vcl::ComponentDescription& row) override { return *row.bounds; }
    void Press(const std::string& button) override
    {
        vcl::TButton* const buttons[] = {Form1->Button1, Form1->Button2, Form1->Button3};
        for (vcl::TButton* b : buttons)
            if (b->Name == button) vcl::headless::Click(*b);
    }
    ClosedDuringUpdate CloseDuringAnUpdate() override
    {
        bool asked = false;
        // Only the first pump asks for the close; later pumps let the update go on to its end.
        toolkit_.onProcessMessages = [&asked] {
            if (!asked) vcl::headless::RequestClose(*Form1);
            asked = true;
        };
        // Posted rather than clicked directly, so that the update runs inside the loop that Run()
        // starts.
        toolkit_.Post([] { vcl::headless::Click(*Form1->Button1); });
        vcl::Application->Run();
        // The hook refers to the local `asked` and must not outlive this call.
        toolkit_.onProcessMessages = nullptr;
        return {vcl::Application->Terminated(), Form1->Label2->Caption.Get()};
    }

private:
    static ShownControl Shown(const vcl::TControl& control, const std::string& text)
    {
        // With no bounds given, the table skips its comparison of places and never asks for a
        // label's size.
        return {control.Enabled.Get(), text, false, std::nullopt};
    }

    vcl::headless::HeadlessToolkit& toolkit_ = vcl::headless::Headless();
    sim::ScopedWorld world_;
    // Declared before windowProcess_, which holds its address and so must be destroyed first.
    NeldHidLibrary library_;
    // The window runs over the default channel, as a new process has it.
    test::WindowProcessScope windowProcess_{&library_};
    test::TempDir files_{"neld_conformance"};
};

}  // namespace

std::unique_ptr<WindowDriver> StartWindow(Start start) { return std::make_unique<HeadlessWindow>(start); }

}  // namespace conformance
