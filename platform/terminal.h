#pragma once

#include <cstdio>

namespace platform {

// True when the stream is an interactive terminal rather than a file or pipe.
bool IsTerminal(std::FILE* stream);

// How many columns the terminal of the stream shows now (it can be resized at
// any time); 0 when the stream is no terminal or the width cannot be told.
int TerminalColumns(std::FILE* stream);

}  // namespace platform
