// File names are bytes here, UTF-8 by convention: the dialog's UTF-16 name is
// converted to that. A name with an unpaired surrogate has no such form and
// cannot name any file.
#include <optional>

#include "platform/system_file.h"

namespace platform {
namespace {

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

std::optional<std::string> NarrowName(const std::u16string& wide)
{
    std::string narrow;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c == 0) return std::nullopt;  // a name cannot hold NUL
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        AppendUtf8(narrow, c);
    }
    return narrow;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::u16string FileNameFromArgument(const std::string& argument)
{
    // Bytes that are not UTF-8 become U+FFFD, which names no file of theirs.
    constexpr char32_t kReplacement = 0xFFFD;
    std::u16string wide;
    for (std::size_t i = 0; i < argument.size();) {
        const auto lead = static_cast<unsigned char>(argument[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= argument.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(argument[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        AppendUtf16(wide, valid ? c : kReplacement);
        i += valid ? length : 1;
    }
    return wide;
}

OpenedFile OpenSystemFile(const std::u16string& fileName)
{
    const std::optional<std::string> narrow = NarrowName(fileName);
    if (!narrow) return {};
    return {UniqueFile(std::fopen(narrow->c_str(), "rb")), 0};
}

}  // namespace platform
