#pragma once

namespace cli {

// An update exits with its error code (0, 1, 2, 4, 8 or 16); the others are
// the conventional codes of sysexits (and of timeout(1) for a wait that ran
// out), none of which an update's code can be mistaken for.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;        // a device command failed
inline constexpr int EXIT_MALFORMED = 2;     // check: the image cannot be sent
inline constexpr int EXIT_USAGE = 64;
inline constexpr int EXIT_AMBIGUOUS = 65;    // --id matched more than one device
inline constexpr int EXIT_NO_INPUT = 66;     // the file cannot be opened
inline constexpr int EXIT_NO_MATCH = 69;     // --port, --id or --device matched no device
inline constexpr int EXIT_CANNOT_CREATE = 73;  // the trace or history file cannot be written
inline constexpr int EXIT_IO_ERROR = 74;     // a result could not be written out
inline constexpr int EXIT_BUSY = 75;         // another process of ours is using the device
inline constexpr int EXIT_WAIT_TIMEOUT = 124; // --wait ran out before a device appeared
inline constexpr int EXIT_INTERRUPTED = 130; // a stop request: SIGINT, SIGTERM, SIGHUP, SIGQUIT, the console closed
// `update --all` exits with this plus N when signal N ended a worker before
// it told its result, as a shell reports a process a signal ended.
inline constexpr int EXIT_SIGNAL_BASE = 128;

}  // namespace cli
