// What every window backend must show and do alike, written once as a table
// (window_conformance.cpp) and run by each backend's test program through a
// driver of its own: the headless toolkit, Qt, the Win32 toolkit in
// process, and the real programs driven from outside under Wine.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vcl/form_description.h"

namespace conformance {

// A control as the backend shows it.
struct ShownControl {
    bool enabled = false;
    std::string text;
    bool readOnly = false;  // edits only
    // Where it is in the form's client area; nothing where the backend draws nothing.
    std::optional<vcl::Bounds> bounds;
};

// What became of a window closed during an update.
struct ClosedDuringUpdate {
    bool ended = false;  // the program's loop ended (the real program: it exited with code 0)
    // The status the update left; nothing where the window is gone with its program.
    std::optional<std::string> status;
};

class WindowDriver {
public:
    virtual ~WindowDriver() = default;
    // The control the description names, as shown; nothing where none shows.
    virtual std::optional<ShownControl> Control(const vcl::ComponentDescription& row) = 0;
    // The width and height of a label of `text` in the backend's font.
    virtual vcl::Bounds LabelSize(const char* text, const vcl::ComponentDescription& row) = 0;
    // Clicks a button whose handler opens no dialog; returns once it has run.
    virtual void Press(const std::string& button) = 0;
    // Clicks "Обновить" on the loaded image, asks the window to close at the
    // update's first pump, and returns once the program's loop has ended.
    virtual ClosedDuringUpdate CloseDuringAnUpdate() = 0;
};

enum class Start {
    WithoutDevice,     // the real program as an operator starts it with no NELD device
    WithImageLoaded,   // a NELD device present and the sample image opened
};

// The main window of a program started afresh; each backend's test program
// defines it.
std::unique_ptr<WindowDriver> StartWindow(Start start);

// A driver of `Window`, or nothing where its window did not show.
template <class Window>
std::unique_ptr<WindowDriver> StartedIfShown(Start start)
{
    auto window = std::make_unique<Window>(start);
    if (!window->Shows()) return nullptr;
    return window;
}

}  // namespace conformance
