// Child processes of ours: started with arguments quoted for the system,
// their output read line by line.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace host {

// A child process of ours whose standard output and error we read line by
// line, as one stream. Its standard input is a pipe that only we write to:
// closing it, or our end, tells the child to stop.
inline constexpr int CHILD_NOT_STARTED = -1;

class ChildProcess {
public:
    // Starts `program` with `arguments` (each in the command line's narrow
    // form, as this process received its own). Check Started().
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    // Waits for a child still running, so none outlives its parent's view.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const;
    // The next line of the child's output without its newline; false once the
    // output has ended.
    bool ReadLine(std::string& line);
    // Ends the child's standard input, as this process ending would.
    void CloseInput();
    // Waits for the child to end: its exit status, or 128 + the signal that
    // ended it (Linux), or CHILD_NOT_STARTED.
    int Wait();

    struct Os;

private:
    std::unique_ptr<Os> os_;
    std::string buffered_;
    bool ended_ = false;
};

// A Windows command line from separate arguments, quoted so that the child's
// CommandLineToArgvW (and the C runtime's parser) gives the same arguments
// back, whatever spaces, quotes or backslashes they hold.
std::u16string QuotedArgument(const std::u16string& argument);
std::u16string QuotedCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace host
