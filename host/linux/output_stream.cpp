#include "host/console.h"

namespace host {

// Streams carry bytes as given here.
void WriteBytesAsGiven(std::FILE*) {}

// A terminal here takes UTF-8 as it is.
bool WriteText(std::FILE* stream, std::string_view text)
{
    return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace host
