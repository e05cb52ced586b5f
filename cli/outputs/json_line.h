// One JSON document on one line, read from a file or a pipe we do not trust
// to be well-formed: its size and nesting are checked before the parser sees
// it, so a hostile line costs no more than a long one and cannot exhaust the
// stack, and nothing is thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/outputs/json_output.h"

namespace cli {

// Far beyond any line of ours (a history record, a worker's event).
inline constexpr std::size_t JSON_LINE_MAX_BYTES = 64 * 1024;
inline constexpr std::size_t JSON_LINE_MAX_DEPTH = 16;

// The object on the line; nothing for a line that is too long, nested too
// deep, not JSON, or JSON but not an object.
std::optional<Json> ParseJsonLine(std::string_view line) noexcept;

// A field of an object read with ParseJsonLine, or nothing where the object
// lacks it or holds it as another type.
std::optional<std::string> StringField(const Json& object, const char* key);
// An integer within [lowest, highest]; a number with a fraction or one out
// of range is no such integer.
std::optional<int> IntegerField(const Json& object, const char* key, int lowest, int highest);
// A whole number of zero or more, as large as a file's size can be.
std::optional<std::uint64_t> CountField(const Json& object, const char* key);
// A finite number.
std::optional<double> NumberField(const Json& object, const char* key);

}  // namespace cli
