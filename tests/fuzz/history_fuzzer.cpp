// Arbitrary history files: `neld history` shows them, as a table and as
// JSON, without a crash or an exception, and an entry it shows is one it
// reads back the same once written as a line of its own.
#include <cstdint>
#include <limits>
#include <string>

#include "cli/exit_codes.h"
#include "cli/outputs/history.h"
#include "cli/outputs/json_line.h"
#include "fuzz_input.h"

namespace {

constexpr std::size_t kEveryEntry = std::numeric_limits<std::size_t>::max();

// The entries `neld history --json` shows for the file.
cli::Json ShownEntries(const std::string& file)
{
    fuzz::MemoryOutput out;
    fuzz::MemoryOutput err;
    FUZZ_CHECK(cli::ShowHistory({false, file}, kEveryEntry, true, out.File(), err.File()) == cli::EXIT_OK);
    const std::string text = out.Text();
    // One document on one line.
    FUZZ_CHECK(!text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1);
    const cli::Json document = cli::Json::parse(text);
    FUZZ_CHECK(document.at("entries").is_array());
    return document.at("entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile history("history.jsonl");
    history.Write(std::string(reinterpret_cast<const char*>(data), size));

    fuzz::MemoryOutput table;
    fuzz::MemoryOutput err;
    FUZZ_CHECK(cli::ShowHistory({false, history.Path()}, kEveryEntry, false, table.File(), err.File()) == cli::EXIT_OK);

    const cli::Json shown = ShownEntries(history.Path());
    cli::Json writable = cli::Json::array();
    std::string lines;
    for (const cli::Json& entry : shown) {
        FUZZ_CHECK(entry.is_object());
        const std::string line = entry.dump();
        // Numbers can grow when written back (1e9 is 1000000000.0); such an
        // entry is past the bound a line is read with, and is not compared.
        if (line.size() > cli::JSON_LINE_MAX_BYTES) continue;
        writable.push_back(entry);
        lines += line + "\n";
    }
    history.Write(lines);
    FUZZ_CHECK(ShownEntries(history.Path()) == writable);
    return 0;
}
