// The console and signals: this process's own arguments, whether an output
// is a terminal and how wide, output written byte for byte, and stop
// requests noted rather than obeyed.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// neld's own text in and out is UTF-8: its arguments, read from the wide
// command line on Windows, and what it prints, which a Windows console shows
// as UTF-8 while neld runs.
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

// True when the stream is an interactive terminal rather than a file or pipe.
bool IsTerminal(std::FILE* stream);

// How many columns the terminal of the stream shows now (it can be resized at
// any time); 0 when the stream is no terminal or the width cannot be told.
int TerminalColumns(std::FILE* stream);
// How many rows it shows now; 0 likewise.
int TerminalRows(std::FILE* stream);

// A request to stop the program (Ctrl-C, a termination request, a hang-up,
// the console window closing, the user logging off, the machine shutting
// down), noted while the scope lives instead of ending the process, so that
// work in progress can stop at a point where it is safe to. A repeat of the
// request soon after it, or one that reaches the whole process group, is the
// same request; a person pressing Ctrl-C again later ends the process at once
// (on Windows with status 130, once the stop had a moment to be recorded).
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    static bool Requested();
    // From now on no request ends the process at once: for an --all worker,
    // whose parent decides how it stops.
    static void TakeEveryStopAsOne();
};

// A write to a reader that went away, or past a file-size limit, fails with
// an error instead of ending the process, for the whole life of the process
// and the programs it starts.
void IgnoreBrokenPipes();

// A standard stream the caller left closed stays taken for the whole run, by
// a stand-in that refuses every read and write as a closed one does; else the
// first file opened (a trace, the workers' copy of the image) would take its
// number and receive what is written to that stream.
void HoldClosedStandardStreams();

// True once the standard input has ended or has something to read: how a
// worker hears that its parent wants it to stop, or is gone.
bool StandardInputEnded();

// Reads the standard input up to its first newline, and not a byte past it,
// so that what follows is still there for StandardInputEnded; false when
// the input ended first or the line is longer than `most`.
bool ReadStandardInputLine(std::string& line, std::size_t most);

// Output that programs read: the same bytes on every platform.
// From now on the stream gets exactly the bytes written to it; Windows' C
// runtime would otherwise write each line end of a text stream as CR LF.
void WriteBytesAsGiven(std::FILE* stream);

// Writes neld's UTF-8 `text` to the stream. A file or a pipe gets the bytes as
// they are, through the stream and its buffer. A Windows console gets the
// text as UTF-16 through the console itself, after what the stream already
// holds: through the C runtime its code page garbles UTF-8 under some hosts.
// False when the text did not all go out; the stream's error is then set,
// as a failed write through it sets it.
bool WriteText(std::FILE* stream, std::string_view text);

}  // namespace host
