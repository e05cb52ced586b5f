// neld's own text in and out is UTF-8: its arguments, read from the wide
// command line on Windows, and what it prints, which a Windows console shows
// as UTF-8 while neld runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class CommandLine {
public:
    CommandLine(int argc, char** argv);
    ~CommandLine()
    {
        if (restore_) restore_();
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    int Count() const { return static_cast<int>(pointers_.size()); }
    const char* const* Arguments() const { return pointers_.data(); }

private:
    std::vector<std::string> arguments_;
    std::vector<const char*> pointers_;
    std::function<void()> restore_;  // puts back what the constructor changed
};

// The word this system's users type to ask a program for help ("/?" on
// Windows); null where there is none besides --help.
const char* SystemHelpSwitch();

}  // namespace platform
