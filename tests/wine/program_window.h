// The main window of a window program started as an operator starts it,
// driven from this process through its native controls: what each shows,
// a click that returns once handled, and the file dialog given a typed name.
#pragma once

#include <windows.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "program_under_test.h"

namespace wine_checks {

class ProgramWindow {
public:
    // Starts the program and waits for its window of that caption.
    ProgramWindow(const wchar_t* path, const char* caption);

    bool Shows() const { return form_ != nullptr; }
    ProgramUnderTest& Program() { return *program_; }
    HWND Form() const { return form_; }
    // The control the form description names; null where none matched.
    HWND Control(const std::string& name) const;
    bool Enabled(const std::string& name) const { return IsWindowEnabled(Control(name)) != FALSE; }
    std::string Text(const std::string& name) const;
    // Button1, Button2, Button3.
    std::vector<bool> Buttons() const { return {Enabled("Button1"), Enabled("Button2"), Enabled("Button3")}; }
    LRESULT BarPosition() const;

    // Clicks a button whose handler opens no dialog, and returns once the handler has.
    void Press(const std::string& name) const;
    // Open file, with `name` typed into the dialog; the dialog offers .neld files.
    void Open(const std::wstring& name) const;

private:
    std::unique_ptr<ProgramUnderTest> program_;
    HWND form_ = nullptr;
    std::map<std::string, HWND> controls_;
};

// The sample image in `folder`, under a name beyond ASCII.
std::wstring WriteSampleImage(const std::filesystem::path& folder);

}  // namespace wine_checks
