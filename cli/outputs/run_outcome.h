// What one run of a command came to. The text lines, the JSON document, the
// history line and the exit status are each rendered from this one record,
// so they cannot disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/outputs/json_output.h"
#include "cli/outputs/problem.h"
#include "cli/shared/neld_device.h"

namespace cli {

struct ImageFacts {
    std::string name;  // as the user typed it
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hex; empty when unknown
};

struct RunOutcome {
    std::string command;  // "list", "id", "check", "update", "history"; empty before one is known
    int status = 0;       // the process's exit status
    std::optional<int> code;     // an update's own code, once it ran
    std::string result;          // that code in words
    unsigned stepsConfirmed = 0;  // how far an update got
    unsigned totalSteps = 0;
    Messages reasons;                  // why it failed, a message each (problem.h)
    std::vector<std::string> notes;    // said beside a success (JSON: `note`)
    std::string hint;                  // text only: where to read on (usage errors)
    bool printedByCommand = false;     // the command has printed its own result (history)
    std::optional<NeldDevice> device;
    std::optional<ImageFacts> image;
    double seconds = 0;
    unsigned attempt = 0;  // a station's attempt at this plug, from 1; 0 outside a station
    Json fields = Json::object();  // the command's own data: the list, the identifier, the image's shape

    bool Failed() const { return status != 0; }
    // Sets the status and adds its reason, one message however it reads;
    // returns *this for a caller that ends there.
    RunOutcome& Fail(int exitStatus, const std::string& reason);
    RunOutcome& Fail(const Problem& problem);
    // Adds messages that say more of why.
    void Add(const Messages& more);
    // The reasons as one text, as JSON's `error` carries them.
    std::string Error() const;
};

// Lines as one text, as JSON carries them.
std::string Joined(const std::vector<std::string>& lines);

// A run that ends before any command: a usage error and the like.
RunOutcome FailedRun(int exitStatus, const std::string& reason);
RunOutcome FailedRun(const Problem& problem);

}  // namespace cli
