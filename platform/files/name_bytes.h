// File names as bytes that are UTF-8 by convention, losslessly: a byte that is
// not part of valid UTF-8 stands as the lone surrogate U+DC80..U+DCFF of its
// value in UTF-16, and becomes that byte again, so a name of any bytes gets
// from the command line to open() unchanged.
#pragma once

#include <optional>
#include <string>

namespace platform {

std::u16string WideFromNameBytes(const std::string& bytes);

// Nothing for a name no bytes can hold: one with NUL or with a lone surrogate
// that stands for no byte.
std::optional<std::string> NameBytesFromWide(const std::u16string& wide);

}  // namespace platform
