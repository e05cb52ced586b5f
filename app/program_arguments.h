// What the Linux window programs answer before any window: --help and
// --version, and a start with no display to show the window on. Any other
// argument is read by nobody, as before.
#pragma once

#include <optional>

namespace app {

// The exit status of a start with no display: the window cannot be shown.
inline constexpr int EXIT_NO_DISPLAY = 69;

// The exit status when the arguments or the environment end the run (help,
// the version, no display), each said on stdout or stderr; nothing when the
// window is to be shown.
std::optional<int> AnswerBeforeWindow(int argc, const char* const* argv, const char* program);

}  // namespace app
