#pragma once

namespace cli {

// An update exits with its error code (0, 1, 2, 4, 8 or 16); the others are
// the conventional codes of sysexits.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;       // a device command failed
inline constexpr int EXIT_MALFORMED = 2;    // check: the image cannot be sent
inline constexpr int EXIT_USAGE = 64;
inline constexpr int EXIT_NO_INPUT = 66;    // the file cannot be opened

}  // namespace cli
