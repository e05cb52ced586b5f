// Arbitrary manufacturer and product text in sysfs, read as the Linux
// backend reads a USB device's strings and handed out as HID.DLL hands
// them out: the text is the file's without its trailing line ends, and the
// caller's buffer, however long, holds as much of its wide form as fits,
// always ended by a NUL and never overrun (the sanitizers watch), the wide
// form being what a UTF-8 decoder of the fuzzer's own makes of it.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/linux/device_strings.h"
#include "platform/linux/sysfs_files.h"

namespace {

// sysfs hands out at most a page for an attribute.
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kMaxBufferChars = 300;

// The options byte.
constexpr std::uint8_t kUtf8Locale = 1;

// UTF-8 as the C library reads it in the UTF-8 locale (forms of up to six
// bytes, so values past Unicode too, but none overlong and no surrogates),
// ASCII in the C locale; up to the first NUL, as a C string is read.
// Nothing for text with no such form.
std::optional<std::wstring> ReferenceWide(const std::string& text, bool utf8)
{
    constexpr std::size_t kLongestForm = 6;
    const std::uint32_t smallest[kLongestForm + 1] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    std::wstring wide;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0';) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            wide += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        while (length < 8 && (lead & (0x80 >> length)) != 0) ++length;
        if (!utf8 || length < 2 || length > kLongestForm || i + length > text.size()) return std::nullopt;
        std::uint32_t value = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        wide += static_cast<wchar_t>(value);
        i += length;
    }
    return wide;
}

std::string WithoutLineEnds(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void CheckCopy(const std::string& text, bool utf8, std::size_t bufferBytes)
{
    const std::wstring wide = ReferenceWide(text, utf8).value_or(L"");
    FUZZ_CHECK(platform::linuxhost::WideText(text) == wide);
    // Exactly as long as asked for, so the sanitizers see any write past it.
    std::vector<std::uint8_t> buffer(bufferBytes, 0xAA);
    const BOOLEAN copied = platform::linuxhost::CopyDeviceString(text, buffer.empty() ? nullptr : buffer.data(),
                                                                 static_cast<ULONG>(bufferBytes));
    const std::size_t room = bufferBytes / sizeof(wchar_t);
    FUZZ_CHECK((copied != FALSE) == (room > 0));
    if (!copied) return;
    const std::size_t chars = std::min(wide.size(), room - 1);
    std::wstring out(chars + 1, L'\0');
    std::memcpy(out.data(), buffer.data(), (chars + 1) * sizeof(wchar_t));
    FUZZ_CHECK(out.back() == L'\0');
    out.pop_back();
    FUZZ_CHECK(out == wide.substr(0, chars));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile attribute("manufacturer");
    fuzz::InputReader input(data, size);
    const std::uint8_t options = input.Byte();
    const std::size_t bufferBytes = input.Bits(2) % (kMaxBufferChars * sizeof(wchar_t) + 1);
    const std::string file = size > 3 ? std::string(reinterpret_cast<const char*>(data) + 3, size - 3) : std::string();
    const bool utf8 = (options & kUtf8Locale) != 0;
    FUZZ_CHECK(std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C") != nullptr);

    attribute.Write(file);
    const std::optional<std::string> text = platform::linuxhost::ReadAttribute(attribute.Path());
    FUZZ_CHECK(text == WithoutLineEnds(file.substr(0, kPageBytes)));
    CheckCopy(*text, utf8, bufferBytes);
    return 0;
}
