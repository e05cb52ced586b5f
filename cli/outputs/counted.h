// A count with its noun, as the messages say it: "1 record", "3 records".
#pragma once

#include <string>

namespace cli {

template <typename Count>
std::string Counted(Count count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace cli
