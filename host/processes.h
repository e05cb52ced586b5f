// Child processes of ours: started with arguments quoted for the system,
// their output read line by line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/output_lines.h"

namespace host {

// The system's name of a signal ("SIGKILL"); "a signal" where it has none.
std::string SignalName(int signal);

// A child's exit code in the system's usual form: "exit status 3" on Linux,
// "exit code 0xC0000005" (hex, as NTSTATUS codes are known) on Windows.
std::string ExitCodeText(std::uint32_t code);

// A child process of ours whose standard output and error we read line by
// line, as one stream. Its standard input is a pipe that only we write to:
// closing it, or our end, tells the child to stop.
inline constexpr int CHILD_NOT_STARTED = -1;

// How a child ended, as the system tells it.
struct ChildEnd {
    bool started = false;
    std::string notStarted;  // the system's reason it could not be started
    int signal = 0;          // the signal that ended it (Linux); 0 when it exited
    std::uint32_t code = 0;  // its exit code; on Windows all 32 bits (an NTSTATUS for a crash)

    // As a shell shows it: the code, 128 + the signal, or CHILD_NOT_STARTED.
    int Status() const;
};

// An environment variable a child gets besides those of this process.
struct ChildVariable {
    std::string name;
    std::string value;
};

class ChildProcess {
public:
    // Starts `program` with `arguments` (each in the command line's narrow
    // form, as this process received its own) and this process's
    // environment, `variable` added. Check Started().
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::optional<ChildVariable>& variable = std::nullopt);
    // Waits for a child still running, so none outlives its parent's view.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const;
    // Writes `text` to the child's standard input; false when it could not.
    bool WriteInput(const std::string& text);
    // The next line of the child's output without its newline; false once the
    // output has ended.
    bool ReadLine(std::string& line);
    // Ends the child's standard input, as this process ending would.
    void CloseInput();
    // Ends the child at once (SIGKILL, TerminateProcess), from any thread,
    // while or before another waits for it; nothing once it was waited for.
    void Kill();
    // Waits for the child to end.
    ChildEnd Wait();

    struct Os;

private:
    std::unique_ptr<Os> os_;
    OutputLines output_;
};

// A Windows command line from separate arguments, quoted so that the child's
// CommandLineToArgvW (and the C runtime's parser) gives the same arguments
// back, whatever spaces, quotes or backslashes they hold.
std::u16string QuotedArgument(const std::u16string& argument);
std::u16string QuotedCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace host
