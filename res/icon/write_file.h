// Writes a generated file for the icon tools; says why on failure.
#pragma once

#include <cstdint>
#include <vector>

namespace res {

// Returns the tool's exit status: 0 written, 1 not (with the reason on stderr).
int WriteGeneratedFile(const char* path, const std::vector<std::uint8_t>& bytes);

}  // namespace res
