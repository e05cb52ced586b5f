/*
 * Translates a run's outcome to a JSON document and back, so that a worker's printed result can
 * become a RunOutcome in another process. Writing adds the groups of keys whose facts are known.
 * Reading takes one key of a group (`path`, `image`, `code`) as the sign that the group is there,
 * and replaces unfit values with fallbacks, so key names must agree on both sides.
 */
#include "cli/outputs/outcome_json.h"

#include <cmath>
#include <limits>

#include "cli/outputs/json_line.h"
#include "cli/outputs/outcome_text.h"
#include "cli/shared/exit_codes.h"

namespace cli {
namespace {

constexpr double kMsPerSecond = 1000.0;

// A worker's exit status, as a process can end with it.
constexpr int kLargestExitStatus = 255;

std::string Text(const Json& document, const char* key) { return StringField(document, key).value_or(""); }

// A missing, negative or fractional number counts as 0; the upper bound keeps the cast from
// changing a value.
unsigned Count(const Json& document, const char* key)
{
    return static_cast<unsigned>(IntegerField(document, key, 0, std::numeric_limits<int>::max()).value_or(0));
}

}  // namespace

Json OutcomeJson(const RunOutcome& outcome)
{
    // Starts from a copy of the command's fields, so the assignments below win over a field of the
    // same name. Anything but an object is replaced, as setting a key on an array or a string
    // throws.
    Json document = outcome.fields.is_object() ? outcome.fields : Json::object();
    if (outcome.device) {
        document["path"] = OrNull(outcome.device->path);
        document["port"] = OrNull(outcome.device->port);
        document["id"] = OrNull(outcome.device->identifier);
    }
    if (outcome.image) {
        document["image"] = outcome.image->name;
        document["size"] = outcome.image->size;
        document["sha256"] = OrNull(outcome.image->sha256);
    }
    if (outcome.code) {
        document["code"] = *outcome.code;
        document["result"] = outcome.result;
        // Rounds to milliseconds: 12.34567 becomes 12345.67, then 12346, then 12.346.
        document["seconds"] = std::round(outcome.seconds * kMsPerSecond) / kMsPerSecond;
        document["step"] = outcome.stepsConfirmed;
        document["steps"] = outcome.totalSteps;
    }
    if (outcome.attempt > 0) document["attempt"] = outcome.attempt;
    if (!outcome.notes.empty()) document["note"] = Joined(outcome.notes);
    if (outcome.Failed()) {
        const std::string error = outcome.Error();
        // The first text that is not empty wins, so a failure has an `error` to show even when no
        // reason was given.
        document["error"] = !error.empty() ? error : !outcome.result.empty() ? outcome.result : "failed";
    }
    document["exit"] = outcome.status;
    return document;
}

RunOutcome OutcomeFromJson(const Json& document)
{
    RunOutcome outcome;
    // A status out of a process's range, or of another type, could read as
    // success once the parent exits with it.
    outcome.status = IntegerField(document, "exit", 0, kLargestExitStatus).value_or(EXIT_FAILED);
    // A null `path` counts too: Text reads it as an empty string, which undoes OrNull.
    if (document.contains("path")) {
        NeldDevice& device = outcome.device.emplace();
        device.path = Text(document, "path");
        device.port = Text(document, "port");
        device.identifier = Text(document, "id");
    }
    if (document.contains("image"))
        outcome.image = ImageFacts{Text(document, "image"), CountField(document, "size").value_or(0),
                                   Text(document, "sha256")};
    if (document.contains("code")) {
        // A `code` that is null or out of range takes the exit status instead: `exit` 4 with
        // `code` null gives 4.
        outcome.code = IntegerField(document, "code", 0, kLargestExitStatus).value_or(outcome.status);
        outcome.result = Text(document, "result");
        outcome.seconds = NumberField(document, "seconds").value_or(0.0);
        outcome.stepsConfirmed = Count(document, "step");
        outcome.totalSteps = Count(document, "steps");
    }
    outcome.attempt = Count(document, "attempt");
    // The whole error text comes back as a single reason; an empty one adds none.
    if (const std::string error = Text(document, "error"); !error.empty()) outcome.reasons.push_back(error);
    return outcome;
}

void RenderOutcome(const RunOutcome& outcome, bool json, const Console& console)
{
    if (json) PrintJson(console.out, OutcomeJson(outcome));
    else PrintOutcomeText(outcome, console);
}

}  // namespace cli
