// Wide device strings to narrow text, the way the identity string needs it.
#pragma once

#include <cstddef>

namespace hid {

// Converts the terminated wide string `wide` into `out`, writing at most `room`
// bytes including the terminator, which is always written when room > 0.
// A character with no narrow form becomes '?'; a character that does not fit
// whole ends the text. Returns the number of bytes before the terminator.
std::size_t NarrowInto(char* out, std::size_t room, const wchar_t* wide);

}  // namespace hid
