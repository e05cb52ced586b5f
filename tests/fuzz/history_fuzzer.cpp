// Arbitrary history files: `neld history` shows them, as a table and as
// JSON, without a crash or an exception, and shows what a reader of the
// fuzzer's own finds: every line (an LF ends one; what follows the last is
// one too) is an entry shown or a damaged line counted as skipped, and the
// entries shown are the latest of the lines that hold a record, in order.
// An entry shown reads back the same once written as a line of its own.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cli/outputs/history.h"
#include "cli/outputs/json_line.h"
#include "cli/shared/exit_codes.h"
#include "fuzz_input.h"

namespace {

constexpr std::size_t kEveryEntry = std::numeric_limits<std::size_t>::max();
// Fewer than most inputs hold, so the choice of the latest is checked too.
constexpr std::size_t kFewEntries = 3;

struct Read {
    cli::Json entries = cli::Json::array();
    std::size_t skipped = 0;
};

// The file's lines, each a record or damaged; empty lines are neither.
Read ReferenceRead(const std::string& file, std::size_t count)
{
    std::vector<cli::Json> records;
    Read read;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        const std::string line = file.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        if (const std::optional<cli::Json> record = cli::ParseJsonLine(line)) records.push_back(*record);
        else ++read.skipped;
    }
    const std::size_t first = records.size() > count ? records.size() - count : 0;
    for (std::size_t i = first; i < records.size(); ++i) read.entries.push_back(records[i]);
    return read;
}

// What `neld history --json` shows for the file.
Read Shown(const std::string& file, std::size_t count)
{
    fuzz::MemoryOutput out;
    fuzz::MemoryOutput err;
    FUZZ_CHECK(cli::ShowHistory({false, file}, count, true, out.File(), err.File()) == cli::EXIT_OK);
    const std::string text = out.Text();
    // One document on one line.
    FUZZ_CHECK(!text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1);
    const cli::Json document = cli::Json::parse(text);
    FUZZ_CHECK(document.at("entries").is_array() && document.at("skipped").is_number_unsigned());
    return {document.at("entries"), document.at("skipped").get<std::size_t>()};
}

// The same values, once each has been through the JSON text `neld` prints.
bool SameEntries(const cli::Json& a, const cli::Json& b)
{
    const auto text = [](const cli::Json& json) { return json.dump(-1, ' ', false, cli::Json::error_handler_t::replace); };
    return cli::Json::parse(text(a)) == cli::Json::parse(text(b));
}

void CheckShownAsRead(const std::string& path, const std::string& file, std::size_t count)
{
    const Read expected = ReferenceRead(file, count);
    const Read shown = Shown(path, count);
    FUZZ_CHECK(shown.skipped == expected.skipped);
    FUZZ_CHECK(shown.entries.size() == expected.entries.size());
    FUZZ_CHECK(SameEntries(shown.entries, expected.entries));
}

// The table: a heading and a row for each entry, and the skipped lines
// counted on the error stream.
void CheckTable(const std::string& path, const Read& expected)
{
    fuzz::MemoryOutput table;
    fuzz::MemoryOutput err;
    FUZZ_CHECK(cli::ShowHistory({false, path}, kEveryEntry, false, table.File(), err.File()) == cli::EXIT_OK);
    const std::string rows = table.Text();
    FUZZ_CHECK(static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n')) == 1 + expected.entries.size());
    const std::string said = err.Text();
    if (expected.skipped != 0) FUZZ_CHECK(said.find(std::to_string(expected.skipped) + " damaged line") != std::string::npos);
    else FUZZ_CHECK(said.find("damaged") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile history("history.jsonl");
    const std::string file(reinterpret_cast<const char*>(data), size);
    history.Write(file);

    CheckShownAsRead(history.Path(), file, kEveryEntry);
    CheckShownAsRead(history.Path(), file, kFewEntries);
    CheckTable(history.Path(), ReferenceRead(file, kEveryEntry));

    const cli::Json shown = Shown(history.Path(), kEveryEntry).entries;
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
    FUZZ_CHECK(Shown(history.Path(), kEveryEntry).entries == writable);
    return 0;
}
