#pragma once

#include <cstddef>

namespace cli {

// An update exits with its error code (0, 1, 2, 4, 8 or 16); the others are
// the conventional codes of sysexits (and of timeout(1) for a wait that ran
// out), none of which an update's code can be mistaken for.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;        // a device command failed
inline constexpr int EXIT_MALFORMED = 2;     // check: the image cannot be sent
inline constexpr int EXIT_USAGE = 64;
inline constexpr int EXIT_AMBIGUOUS = 65;    // --id matched more than one device
inline constexpr int EXIT_NO_INPUT = 66;     // the file cannot be opened, or the history read
inline constexpr int EXIT_NO_MATCH = 69;     // --port, --id or --device matched no device
inline constexpr int EXIT_WORKER_LOST = 70;  // an --all worker ended without its result, not by a signal
inline constexpr int EXIT_CANNOT_RESERVE = 71;  // the system refused the device's reservation
inline constexpr int EXIT_CANNOT_CREATE = 73;  // the trace or history file cannot be written
inline constexpr int EXIT_IO_ERROR = 74;     // a result could not be written out
inline constexpr int EXIT_BUSY = 75;         // another process of ours is using the device
inline constexpr int EXIT_WAIT_TIMEOUT = 124; // --wait ran out before a device appeared
inline constexpr int EXIT_WORKER_NOT_STARTED = 126;  // an --all worker could not be started, as a shell's 126
inline constexpr int EXIT_INTERRUPTED = 130; // a stop request: SIGINT, SIGTERM, SIGHUP, SIGQUIT, the console closed
// `update --all` exits with this plus N when signal N ended a worker before
// it told its result, as a shell reports a process a signal ended.
inline constexpr int EXIT_SIGNAL_BASE = 128;


struct ExitStatus {
    int code;
    const char* meaning;        // `word` marks a command or an option
    const char* shown = nullptr;  // in place of the code, for a family of codes
};

// What each status means, for people. The one list: neld --help shows it,
// neld(1) is built from it, and the package check holds the README's table to
// it. One entry a line, in ascending order of code; the meanings hold no
// double quotes.
inline constexpr ExitStatus EXIT_STATUSES[] = {
    {EXIT_OK, "success"},
    {EXIT_FAILED, "`id`: no device answered; `update`: the start command was not confirmed"},
    {EXIT_MALFORMED, "`check`: the image is not well-formed; `update`: the header was not confirmed"},
    {4, "`update`: a data block was not confirmed"},
    {8, "`update`: a group end was not confirmed"},
    {16, "`update`: the image is not well-formed; nothing was sent"},
    {EXIT_USAGE, "usage error: an unknown command or option, a missing or empty value (an empty `--port`, `--id`, `--device`, `--history` or `--trace` too), a bad `NELD_*` variable, a run's image, trace or history that are one file, a trace that would replace a file other than an earlier trace, an image `station --sha256` does not match, a `station --listen` that is not HOST:PORT or names a host that cannot be resolved"},
    {EXIT_AMBIGUOUS, "`--id` matched more than one device"},
    {EXIT_NO_INPUT, "the image file cannot be opened; `history`: the history file exists but cannot be read (a folder, a FIFO, a device, no permission), or there is no home to find it in; `station`: its `--token-file` cannot be read or holds no token"},
    {EXIT_NO_MATCH, "`--port`, `--id` or `--device` matched no device"},
    {EXIT_WORKER_LOST, "`update --all`: a worker ended without telling its result and not by a signal: it showed no progress for the `--stall` time, or did not stop soon after a stop request, and was ended, or it ended with an exit code of its own (on Windows, where a crash ends a process with an exit code, printed in hex)"},
    {EXIT_CANNOT_RESERVE, "the system refused the device's reservation for another reason than another `neld` holding it; nothing was sent"},
    {EXIT_CANNOT_CREATE, "the trace or the history file cannot be written (each is proved before the first report; nothing was sent), the history file cannot be written after a successful update, or `--all` cannot make its private copy of the image; `station`: its `--listen` address cannot be taken"},
    {EXIT_IO_ERROR, "a result, a message or the trace could not be written (a full disk, a closed pipe); the update itself ran to its end"},
    {EXIT_BUSY, "busy: another `neld` is updating the device"},
    {EXIT_WAIT_TIMEOUT, "`--wait` ran out before a device appeared"},
    {EXIT_WORKER_NOT_STARTED, "`update --all`: a worker could not be started (the system says why); its device was not touched"},
    {EXIT_SIGNAL_BASE, "`update --all`: a worker was ended by signal N before it told its result (137: killed)", "128 + N"},
    {EXIT_INTERRUPTED, "interrupted (SIGINT, SIGTERM, SIGHUP, SIGQUIT, the console closed) between two steps of an update, while waiting, or between devices; `--all`: a stop was handed on to the workers"},
};

// Where the meanings differ on Windows, which has no signals: a stop comes
// from the console, and a worker ends only with an exit code. A null meaning:
// no such status there.
struct WindowsExitMeaning {
    int code;
    const char* meaning;
};
inline constexpr WindowsExitMeaning EXIT_MEANINGS_ON_WINDOWS[] = {
    {EXIT_WORKER_LOST, "`update --all`: a worker ended without telling its result: it showed no progress for the `--stall` time, or did not stop soon after a stop request, and was ended, or it ended with an exit code of its own (a crash's, printed in hex)"},
    {EXIT_SIGNAL_BASE, nullptr},
    {EXIT_INTERRUPTED, "interrupted (Ctrl-C, Ctrl-Break, the console closed, logging off, shutting down) between two steps of an update, while waiting, or between devices; `--all`: a stop was handed on to the workers"},
};

// The manual page and the README list the statuses in this order.
constexpr bool StrictlyAscending(const ExitStatus* statuses, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i)
        if (statuses[i - 1].code >= statuses[i].code) return false;
    return true;
}
static_assert(StrictlyAscending(EXIT_STATUSES, sizeof(EXIT_STATUSES) / sizeof(EXIT_STATUSES[0])),
              "EXIT_STATUSES must be in ascending order, each code once");

}  // namespace cli
