// One line of the standard input, read a byte at a time so that nothing past
// it is taken from the pipe.
#include <windows.h>

#include "host/console.h"

namespace host {

bool ReadStandardInputLine(std::string& line, std::size_t most)
{
    line.clear();
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (!::ReadFile(input, &c, 1, &got, nullptr) || got == 0) return false;
        if (c == '\n') return true;
        if (line.size() == most) return false;
        line += c;
    }
}

}  // namespace host
