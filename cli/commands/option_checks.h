// Option values that would make a command do something else than asked:
// refused as usage errors before any file or device is touched.
#pragma once

#include <filesystem>
#include <string>

namespace cli {

// Returns the message for refused files, or an empty text.

// The files one run touches; an empty name is one the run does not touch.
struct RunFiles {
    std::string image;
    std::string trace;
    std::filesystem::path history;  // only where the run appends to it
};

// The trace replaces its file and the history is appended to, so the three
// must be distinct files (by identity, so links count), and the trace may
// replace only an empty file or an earlier trace.
std::string RunFilesProblem(const RunFiles& files);

}  // namespace cli
