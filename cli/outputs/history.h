// The update history: one JSON line per update, appended to a file that
// several processes of ours may append to at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/outputs/json_output.h"

namespace cli {

inline constexpr const char* HISTORY_FILE_NAME = "history.jsonl";
// Beside it, that of --simulate: no simulated update is ever read as a real one.
inline constexpr const char* SIMULATED_HISTORY_FILE_NAME = "simulated-history.jsonl";
inline constexpr std::size_t HISTORY_SHOWN_BY_DEFAULT = 10;

struct UpdateRecord {
    std::string port;
    std::string path;
    std::string identifier;
    std::string imageName;
    std::uint64_t imageSize = 0;  // the whole file's
    std::string imageSha256;
    int code = 0;
    std::string result;
    double seconds = 0;
    unsigned attempt = 0;  // a station's attempt at the plug; 0: not written
};

struct HistoryChoice {
    bool off = false;           // --no-history
    std::string file;           // --history FILE; empty: the default
    bool simulated = false;     // --simulate: the default is the simulated history
    // Where the lines go; empty when there is nowhere to put them.
    std::filesystem::path File() const;
};

// Now, in UTC, as ISO 8601 (2000-01-01T00:00:00Z).
std::string UtcNow();

// The line for one update, stamped with the time (UTC) and this host.
Json HistoryLine(const UpdateRecord& record);

// No history is kept: by choice, or for want of any home to keep it in,
// which is said on `err` once in a process.
bool HistoryOff(const HistoryChoice& choice, std::FILE* err);

// Whether an update's line could be appended, checked before its first
// report, so that a history that cannot take it refuses the run instead of
// losing its record: empty when it could (or no history is kept), else why not.
std::string HistoryUnwritableProblem(const HistoryChoice& choice, std::FILE* err);

// Appends it; empty when written (or no history is kept), else why not.
std::string HistoryWriteProblem(const HistoryChoice& choice, const UpdateRecord& record, std::FILE* err);

// Appends it; false (with the problem on `err`) when it could not be written.
bool AppendHistory(const HistoryChoice& choice, const UpdateRecord& record, std::FILE* err);

// `neld history`: the latest `count` entries, as a table or as one JSON document.
int ShowHistory(const HistoryChoice& choice, std::size_t count, bool json, std::FILE* out, std::FILE* err);

}  // namespace cli
