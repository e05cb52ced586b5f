/*
 * Converts file names between bytes and UTF-16 in two loops. WideFromNameBytes lets DecodeAt judge
 * each position and either appends the decoded character or escapes a single byte;
 * NameBytesFromWide joins surrogate pairs, unescapes, and encodes the rest. The round trip from
 * bytes holds because DecodeAt never yields a surrogate, so an escape cannot be mistaken for a
 * decoded character.
 */
#include "platform/files/name_bytes.h"

#include <cstddef>
#include <utility>

namespace platform {
namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // + a byte of 0x80..0xFF
constexpr char32_t kFirstEscape = 0xDC80;
constexpr char32_t kLastEscape = 0xDCFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence at `at`, with its length; nothing when
// the bytes there are not its shortest form, are cut short, or encode a
// surrogate or a value past Unicode.
std::optional<std::pair<char32_t, std::size_t>> DecodeAt(const std::string& bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return std::make_pair(char32_t{lead}, std::size_t{1});
    // The top bits of the lead give the length: 0xE2 >> 4 is 0xE, so 3. Zero means the byte cannot
    // start a sequence, such as a stray continuation byte.
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > bytes.size()) return std::nullopt;
    // Keeps the lead's payload bits. For E2 82 AC that is 2, then 0x82, then 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if (!IsContinuation(next)) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // An overlong form must fail here: C0 AF would decode to 0x2F and come back as the one byte
    // 2F, a different name.
    if (c < kSmallest[length] || c > kLastCodePoint || (c >= kFirstSurrogate && c <= kLastSurrogate))
        return std::nullopt;
    return std::make_pair(c, length);
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
        // DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(kFirstSurrogate + (c >> 10));
        out += static_cast<char16_t>(kFirstLowSurrogate + (c & 0x3FF));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string WideFromNameBytes(const std::string& bytes)
{
    std::u16string wide;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto decoded = DecodeAt(bytes, i);
        if (decoded) {
            AppendUtf16(wide, decoded->first);
            i += decoded->second;
        } else {
            // The byte is at least 0x80, since smaller ones decode. Only it is consumed, so C3 41
            // becomes U+DCC3 and a plain A.
            wide += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return wide;
}

std::optional<std::string> NameBytesFromWide(const std::u16string& wide)
{
    std::string bytes;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t c = wide[i];
        const bool high = c >= kFirstSurrogate && c < kFirstLowSurrogate;
        const bool low = c >= kFirstLowSurrogate && c <= kLastSurrogate;
        if (c == 0) return std::nullopt;
        // Pairs come before escapes because a low half can lie in the escape range: D83D DC80 is
        // U+1F480, not the byte 80.
        if (high && i + 1 < wide.size() && wide[i + 1] >= kFirstLowSurrogate && wide[i + 1] <= kLastSurrogate) {
            AppendUtf8(bytes, 0x10000 + ((c - kFirstSurrogate) << 10) + (wide[++i] - kFirstLowSurrogate));
        } else if (low && c >= kFirstEscape && c <= kLastEscape) {
            bytes += static_cast<char>(c - kEscapeBase);
        } else if (high || low) {
            return std::nullopt;
        } else {
            AppendUtf8(bytes, c);
        }
    }
    return bytes;
}

}  // namespace platform
