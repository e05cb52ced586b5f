/*
 * Converts character by character under the current C locale, copying each one whole or stopping.
 */
#include "hid/narrow_text.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace hid {

std::size_t NarrowInto(char* out, std::size_t room, const wchar_t* wide)
{
    if (room == 0) return 0;
    std::size_t used = 0;
    std::mbstate_t state{};
    for (const wchar_t* c = wide; *c != L'\0'; ++c) {
        char bytes[MB_LEN_MAX];
        std::size_t n = std::wcrtomb(bytes, *c, &state);
        if (n == static_cast<std::size_t>(-1)) {
            bytes[0] = '?';
            n = 1;
            // A failed conversion leaves the state unspecified, so the next character starts
            // afresh.
            state = std::mbstate_t{};
        }
        // One byte is kept for the terminator: with room 4 and 2 used, a two-byte character ends
        // the text.
        if (used + n > room - 1) break;
        std::memcpy(out + used, bytes, n);
        used += n;
    }
    out[used] = '\0';
    return used;
}

}  // namespace hid
