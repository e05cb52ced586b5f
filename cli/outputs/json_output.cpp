/*
 * Builds small JSON values and prints documents; dump(-1) adds no line breaks and escapes those
 * inside strings, so a document stays on one line.
 */
#include "cli/outputs/json_output.h"

#include "cli/outputs/write_failure.h"

namespace cli {

void PrintJson(std::FILE* out, const Json& document)
{
    WriteNotingFailure(out, document.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
}

Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json JsonError(const std::string& message, int exitStatus)
{
    return Json{{"error", message}, {"exit", exitStatus}};
}

}  // namespace cli
