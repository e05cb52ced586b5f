// Output that arrives in pieces, split into lines: an LF ends a line, and a
// CR just before it is part of the line end; what is left once the output
// has ended is a last line of its own.
#pragma once

#include <cstddef>
#include <string>

namespace host {

class OutputLines {
public:
    // Bytes as they arrived, any number of lines or part of one.
    void Add(const char* bytes, std::size_t count) { buffered_.append(bytes, count); }
    // No more bytes will come.
    void End() { ended_ = true; }
    bool Ended() const { return ended_; }
    // The next line without its line end; false while none is whole yet, or
    // once every line has been taken.
    bool Next(std::string& line);

private:
    std::string buffered_;
    bool ended_ = false;
};

}  // namespace host
