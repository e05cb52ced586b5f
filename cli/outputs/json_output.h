// Machine-readable output: one JSON document per line on stdout. The library
// does all escaping; text that is not UTF-8 (a device string, a path) is
// printed with U+FFFD in its place rather than failing the output.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace cli {

using Json = nlohmann::json;

// One document and its newline, flushed at once so a reader sees each line
// as it happens.
void PrintJson(std::FILE* out, const Json& document);

// A text as a field's value, or null where there is none.
Json OrNull(const std::string& text);

// The document of a command that failed: its message and exit status.
Json JsonError(const std::string& message, int exitStatus);

}  // namespace cli
