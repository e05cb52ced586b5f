// The conformance table's driver for the real programs under Wine, driven
// from this process through their windows: NELD_UPDATER.exe as an operator
// starts it with no NELD device, and the demo, over its simulated device,
// with the sample image opened in its dialog.
#include <filesystem>
#include <memory>

#include "app/Pr_NELD_UPD.h"
#include "native_shown_control.h"
#include "program_window.h"
#include "ui/form_description.h"
#include "window_conformance.h"

namespace conformance {
namespace {

class ProgramDriver final : public WindowDriver {
public:
    explicit ProgramDriver(Start start)
        : window_(start == Start::WithoutDevice ? NELD_UPDATER_EXE : NELD_UPDATER_DEMO_EXE,
                  start == Start::WithoutDevice ? TFORM1.caption : DEMO_CAPTION)
    {
        if (start == Start::WithImageLoaded && window_.Shows()) window_.Open(wine_checks::WriteSampleImage(folder_));
    }
    ~ProgramDriver() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    bool Shows() const { return window_.Shows(); }

    std::optional<ShownControl> Control(const vcl::ComponentDescription& row) override
    {
        const HWND control = window_.Control(row.name);
        if (control == nullptr) return std::nullopt;
        return NativeShownControl(control, window_.Form());
    }
    // As this system's Tahoma measures it.
    vcl::Bounds LabelSize(const char* text, const vcl::ComponentDescription&) override
    {
        return NativeLabelSize(text);
    }
    void Press(const std::string& button) override { window_.Press(button); }
    // The close request waits in the queue behind the click and is handled
    // at the update's first pump; the window goes with the program.
    ClosedDuringUpdate CloseDuringAnUpdate() override
    {
        PostMessageW(window_.Control("Button1"), BM_CLICK, 0, 0);
        PostMessageW(window_.Form(), WM_CLOSE, 0, 0);
        return {window_.Program().WaitForExit() == std::optional<DWORD>(0), std::nullopt};
    }

private:
    const std::filesystem::path folder_ = std::filesystem::temp_directory_path() / "neld_window_conformance";
    wine_checks::ProgramWindow window_;
};

}  // namespace

std::unique_ptr<WindowDriver> StartWindow(Start start) { return StartedIfShown<ProgramDriver>(start); }

}  // namespace conformance
