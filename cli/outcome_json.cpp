#include "cli/outcome_json.h"

#include <cmath>

#include "cli/outcome_text.h"

namespace cli {
namespace {

constexpr double kMsPerSecond = 1000.0;

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

std::string Text(const Json& document, const char* key)
{
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <typename Number>
Number NumberOf(const Json& document, const char* key, Number otherwise)
{
    const auto it = document.find(key);
    return it != document.end() && it->is_number() ? it->get<Number>() : otherwise;
}

}  // namespace

Json OutcomeJson(const RunOutcome& outcome)
{
    // Fields that are not an object are replaced by an empty one, so the keyed writes below work.
    // The command's own fields go in first, so a later key of the same name overwrites them.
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
        // Rounded to whole milliseconds: 12.34567 becomes 12346 ms and is written as 12.346.
        document["seconds"] = std::round(outcome.seconds * kMsPerSecond) / kMsPerSecond;
        document["step"] = outcome.stepsConfirmed;
        document["steps"] = outcome.totalSteps;
    }
    if (!outcome.notes.empty()) document["note"] = Joined(outcome.notes);
    if (outcome.Failed()) {
        const std::string error = outcome.Error();
        // A failure never goes without a text: the collected reasons come first, then the update's
        // result, then a plain "failed".
        document["error"] = !error.empty() ? error : !outcome.result.empty() ? outcome.result : "failed";
    }
    document["exit"] = outcome.status;
    return document;
}

RunOutcome OutcomeFromJson(const Json& document)
{
    RunOutcome outcome;
    outcome.status = NumberOf(document, "exit", 0);
    if (document.contains("path")) {
        NeldDevice& device = outcome.device.emplace();
        device.path = Text(document, "path");
        device.port = Text(document, "port");
        device.identifier = Text(document, "id");
    }
    if (document.contains("image"))
        outcome.image = ImageFacts{Text(document, "image"), NumberOf<std::uint64_t>(document, "size", 0),
                                   Text(document, "sha256")};
    if (document.contains("code")) {
        outcome.code = NumberOf(document, "code", 0);
        outcome.result = Text(document, "result");
        outcome.seconds = NumberOf(document, "seconds", 0.0);
        outcome.stepsConfirmed = NumberOf(document, "step", 0u);
        outcome.totalSteps = NumberOf(document, "steps", 0u);
    }
    if (const std::string error = Text(document, "error"); !error.empty()) outcome.reasons.push_back(error);
    return outcome;
}

void RenderOutcome(const RunOutcome& outcome, bool json, const Console& console)
{
    if (json) PrintJson(console.out, OutcomeJson(outcome));
    else PrintOutcomeText(outcome, console);
}

}  // namespace cli
