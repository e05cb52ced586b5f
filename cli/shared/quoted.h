// How a message shows a value the user gave (a file name, a device path, an
// option's value): in single quotes, so that blanks and empty values show.
#pragma once

#include <string>
#include <string_view>

namespace cli {

inline std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

}  // namespace cli
