// Arbitrary output of a child process, arriving in pieces of arbitrary
// sizes as a pipe gives them: the lines it is read as are those a reader of
// the fuzzer's own finds in the whole output at once (an LF ends a line, a
// CR just before it is dropped, and what follows the last LF is a last line
// when there is any), however the output was cut.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "host/output_lines.h"

namespace {

std::vector<std::string> ReferenceLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t newline = output.find('\n', at);
        if (newline == std::string::npos) {
            lines.push_back(output.substr(at));
            break;
        }
        std::string line = output.substr(at, newline - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = newline + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Pieces of a length byte and as many bytes of output.
    fuzz::InputReader input(data, size);
    std::vector<std::string> pieces;
    std::string output;
    while (!input.Exhausted()) {
        std::string piece;
        for (std::size_t n = input.Byte(); n > 0 && !input.Exhausted(); --n) piece += static_cast<char>(input.Byte());
        pieces.push_back(piece);
        output += piece;
    }

    host::OutputLines split;
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        split.Add(piece.data(), piece.size());
        for (std::string line; split.Next(line);) lines.push_back(line);
    }
    split.End();
    for (std::string line; split.Next(line);) lines.push_back(line);
    FUZZ_CHECK(lines == ReferenceLines(output));
    std::string none;
    FUZZ_CHECK(!split.Next(none));
    return 0;
}
