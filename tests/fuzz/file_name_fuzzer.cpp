// Arbitrary file-name bytes decode to a wide name and encode back to the
// same bytes; an arbitrary wide name encodes to bytes only when it can, and
// those bytes decode to a name that encodes to them again.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "platform/files/name_bytes.h"

namespace {

constexpr char16_t kFirstSurrogate = 0xD800;
constexpr char16_t kLastSurrogate = 0xDFFF;

bool IsSurrogate(char16_t c) { return c >= kFirstSurrogate && c <= kLastSurrogate; }

void CheckBytes(const std::string& bytes)
{
    const std::u16string wide = platform::WideFromNameBytes(bytes);
    FUZZ_CHECK(wide.size() <= bytes.size());
    const std::optional<std::string> back = platform::NameBytesFromWide(wide);
    if (bytes.find('\0') != std::string::npos) {
        FUZZ_CHECK(!back);
        return;
    }
    FUZZ_CHECK(back && *back == bytes);
}

void CheckWide(const std::u16string& wide)
{
    const std::optional<std::string> bytes = platform::NameBytesFromWide(wide);
    if (!bytes) {
        // Refused only for a NUL or a surrogate.
        bool refusable = false;
        for (const char16_t c : wide) refusable = refusable || c == 0 || IsSurrogate(c);
        FUZZ_CHECK(refusable);
        return;
    }
    FUZZ_CHECK(platform::NameBytesFromWide(platform::WideFromNameBytes(*bytes)) == *bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckBytes(bytes);
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    CheckWide(wide);
    return 0;
}
