/*
 * Turns one line of text into a JSON object and reads typed fields from it, with an empty optional
 * as the answer to anything unfit. ParseJsonLine measures length and nesting before it parses; the
 * field readers share one lookup and differ in the type and range they accept.
 */
#include "cli/outputs/json_line.h"

#include <cmath>
#include <cstdint>

namespace cli {
namespace {

// The deepest nesting of arrays and objects on the line, counted outside
// strings; stops counting once past `limit`.
std::size_t NestingDepth(std::string_view line, std::size_t limit)
{
    // For `{"a":[1]}` the depth goes 1, 2, 1, 0 and the deepest is 2.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets after it are still not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Depth is unsigned: a stray closing bracket at depth 0 must not wrap it round.
            --depth;
        }
    }
    return deepest;
}

const Json* Field(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::optional<Json> ParseJsonLine(std::string_view line) noexcept
{
    // Length is tested first, so the nesting scan covers 65536 bytes at most.
    if (line.size() > JSON_LINE_MAX_BYTES || NestingDepth(line, JSON_LINE_MAX_DEPTH) > JSON_LINE_MAX_DEPTH)
        return std::nullopt;
    // The function is noexcept, so an exception that got out would end the process.
    try {
        // With exceptions switched off, a syntax error comes back as a discarded value.
        Json document = Json::parse(line.begin(), line.end(), nullptr, false);
        if (document.is_discarded() || !document.is_object()) return std::nullopt;
        return document;
    } catch (...) {
        // Only running out of memory gets here; the line is as good as unreadable.
        return std::nullopt;
    }
}

std::optional<std::string> StringField(const Json& object, const char* key)
{
    const Json* field = Field(object, key);
    if (field == nullptr || !field->is_string()) return std::nullopt;
    return field->get<std::string>();
}

std::optional<int> IntegerField(const Json& object, const char* key, int lowest, int highest)
{
    const Json* field = Field(object, key);
    if (field == nullptr) return std::nullopt;
    // Unsigned is asked first because is_number_integer is true for it too, and a value above the
    // signed 64-bit range would turn negative in the branch below.
    if (field->is_number_unsigned()) {
        const auto value = field->get<std::uint64_t>();
        if (highest < 0 || value > static_cast<std::uint64_t>(highest)) return std::nullopt;
        return static_cast<int>(value);
    }
    if (field->is_number_integer()) {
        const auto value = field->get<std::int64_t>();
        if (value < lowest || value > highest) return std::nullopt;
        return static_cast<int>(value);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CountField(const Json& object, const char* key)
{
    const Json* field = Field(object, key);
    if (field == nullptr) return std::nullopt;
    if (field->is_number_unsigned()) return field->get<std::uint64_t>();
    if (field->is_number_integer() && field->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(field->get<std::int64_t>());
    return std::nullopt;
}

std::optional<double> NumberField(const Json& object, const char* key)
{
    const Json* field = Field(object, key);
    // Whole numbers pass as well, so 3 reads as 3.0.
    if (field == nullptr || !field->is_number()) return std::nullopt;
    const double value = field->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace cli
